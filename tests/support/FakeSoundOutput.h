#pragma once

#include "platform/sound/SoundOutput.h"

#include <QList>
#include <QPointer>
#include <vector>

// A sound output that keeps the samples it is given and runs until the test ends it.
class FakeSoundOutput : public SoundOutput {
    Q_OBJECT
public:
    explicit FakeSoundOutput(bool accepts);

    bool Play(const QByteArray& floatSamples, int rate) override;
    bool IsRunning() const override;
    void Stop() override;

    // The samples ran out: the output stops by itself.
    void Finish();
    std::vector<float> Samples() const;

    QByteArray played;
    int rate = 0;
    int playCalls = 0;
    int stopCalls = 0;

private:
    bool accepts;
    bool running = false;
};

// Puts a factory of fake outputs in place while it lives and keeps every output it made
// (an entry turns null once its owner has released it).
class FakeSoundOutputs {
public:
    FakeSoundOutputs();
    ~FakeSoundOutputs();

    FakeSoundOutput* Last() const;

    // Whether new outputs start playing (false: as if no output device existed).
    bool accepts = true;
    QList<QPointer<FakeSoundOutput>> made;
};

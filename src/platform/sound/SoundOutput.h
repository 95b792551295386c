#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>

class QAudioSink;
class QIODevice;

// Plays one buffer of mono 32-bit float samples on the default audio output. Each output
// plays once: whoever wants other samples makes a new one.
class SoundOutput : public QObject {
    Q_OBJECT
public:
    SoundOutput();
    ~SoundOutput() override;

    // Starts playing and returns at once. False when there is no output device, the
    // device refuses the stream, or there is nothing to play.
    virtual bool Play(const QByteArray& floatSamples, int rate);
    // True from a successful Play until the last sample has played or Stop.
    virtual bool IsRunning() const;
    virtual void Stop();

    using Factory = std::function<std::unique_ptr<SoundOutput>()>;
    // A new output: the real one, or the installed factory's.
    static std::unique_ptr<SoundOutput> Create();
    // Tests put outputs of their own in place; an empty factory restores the real one.
    static void Install(Factory factory);

signals:
    // The output stopped running: its samples ran out, the device failed, or Stop.
    void finished();

private:
    void SinkStateChanged();
    void Finish();

    // The samples in the device's format, made as the device takes them.
    std::unique_ptr<QIODevice> stream;
    std::unique_ptr<QAudioSink> sink;
    bool running = false;
    QElapsedTimer started;
    qint64 playingTime = 0;
};

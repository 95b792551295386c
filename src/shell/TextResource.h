#pragma once

#include <QByteArray>
#include <QString>

// One data table of the bundle's Resources folder, read whole on first use and kept for
// the run as its bytes, unconverted. It is marked loaded before it is read, so a table
// that could not be read stays empty for the run.
class TextResource {
public:
    explicit TextResource(QString fileName);

    const QByteArray& Get();

private:
    QString fileName;
    QByteArray text;
    bool loaded = false;
};

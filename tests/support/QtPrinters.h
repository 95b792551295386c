#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>
#include <memory>
#include <ostream>
#include <string>

// Readable gtest failure messages for Qt's strings.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}

// A key's name as QTest spells it, for a SCOPED_TRACE: QTest::toString hands over a string
// of its own that the caller must free.
inline std::string KeyName(Qt::Key key)
{
    const std::unique_ptr<char[]> name(QTest::toString(key));
    return name.get();
}

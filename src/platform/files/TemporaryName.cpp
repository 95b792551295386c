/*
 * Builds a hidden sibling name from a fixed prefix plus random characters, and recognises one by
 * rebuilding that prefix, so making and recognising must share Prefix.
 */
#include "platform/files/TemporaryName.h"

#include <QRandomGenerator>
#include <climits>

namespace {

const QByteArray Mark = QByteArrayLiteral(".telvanta-save-");
constexpr qsizetype RandomPart = 12;
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Everything but the random part.
QByteArray Prefix(const QByteArray& fileName)
{
    // Counted in bytes, as the limit is: with a NAME_MAX of 255, the dot (1), the mark (15) and
    // the random part (12) leave 227 for the file's name.
    const qsizetype room = NAME_MAX - 1 - Mark.size() - RandomPart;
    return '.' + fileName.left(room) + Mark;
}

bool IsLetterOrDigit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

QByteArray TemporaryName::For(const QByteArray& fileName)
{
    QByteArray name = Prefix(fileName);
    QRandomGenerator* random = QRandomGenerator::system();
    // sizeof counts the closing NUL, so bounded gets 62 and cannot pick it.
    for (qsizetype i = 0; i < RandomPart; ++i)
        name.append(Alphabet[random->bounded(int(sizeof Alphabet - 1))]);
    return name;
}

bool TemporaryName::IsOf(const QByteArray& name, const QByteArray& fileName)
{
    const QByteArray prefix = Prefix(fileName);
    if (fileName.isEmpty() || name.size() != prefix.size() + RandomPart || !name.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        if (!IsLetterOrDigit(name.at(i)))
            return false;
    }
    return true;
}

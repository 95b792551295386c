#pragma once

// The size a D-Bus message body takes on the wire, worked out from the arguments as a
// receiver reads them: each value padded to its alignment as the D-Bus marshalling rules
// have it. The message's header (some hundred bytes) is not counted.

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QString>
#include <QStringList>
#include <QVariant>

class DBusWireSize {
public:
    // The bytes of a body whose arguments are these.
    static qsizetype Of(const QList<QVariant>& arguments)
    {
        DBusWireSize size;
        for (const QVariant& argument : arguments)
            size.Value(argument);
        return size.offset;
    }

private:
    static int Alignment(char type)
    {
        switch (type) {
        case 'y': case 'g': case 'v': return 1;
        case 'n': case 'q': return 2;
        case 'x': case 't': case 'd': case '(': case '{': case 'r': case 'e': return 8;
        default: return 4; // b i u h s o a
        }
    }

    void Align(int n) { offset = (offset + n - 1) / n * n; }

    void Signature(const QString& signature) { offset += 1 + signature.toLatin1().size() + 1; }

    void String(const QString& text)
    {
        Align(4);
        offset += 4 + text.toUtf8().size() + 1;
    }

    // A value read into a QVariant: a basic type, a list of strings or bytes, or the reader
    // of a complex one.
    void Value(const QVariant& value)
    {
        if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
            Walk(value.value<QDBusArgument>());
            return;
        }
        if (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
            Variant(value.value<QDBusVariant>().variant());
            return;
        }
        Basic(QDBusMetaType::typeToSignature(value.metaType()), value);
    }

    void Variant(const QVariant& inner)
    {
        if (inner.metaType() == QMetaType::fromType<QDBusArgument>()) {
            const auto argument = inner.value<QDBusArgument>();
            Signature(argument.currentSignature());
            Walk(argument);
            return;
        }
        const QByteArray signature = QDBusMetaType::typeToSignature(inner.metaType());
        Signature(QString::fromLatin1(signature));
        Basic(signature, inner);
    }

    void Basic(const QByteArray& signature, const QVariant& value)
    {
        if (signature == "ay") {
            Align(4);
            offset += 4 + value.toByteArray().size();
            return;
        }
        if (signature == "as") {
            Align(4);
            offset += 4;
            for (const QString& text : value.toStringList())
                String(text);
            return;
        }
        const char type = signature.isEmpty() ? 's' : signature.at(0);
        switch (type) {
        case 's': case 'o': String(value.toString()); return;
        case 'g': Signature(value.toString()); return;
        case 'y': offset += 1; return;
        case 'n': case 'q': Align(2); offset += 2; return;
        case 'x': case 't': case 'd': Align(8); offset += 8; return;
        default: Align(4); offset += 4; return;
        }
    }

    // One complete value at the reader's place.
    void Walk(const QDBusArgument& argument)
    {
        switch (argument.currentType()) {
        case QDBusArgument::BasicType: {
            const QByteArray signature = argument.currentSignature().toLatin1();
            Basic(signature, argument.asVariant());
            return;
        }
        case QDBusArgument::VariantType: {
            QDBusVariant variant;
            argument >> variant;
            Variant(variant.variant());
            return;
        }
        case QDBusArgument::ArrayType: {
            const QString element = argument.currentSignature().mid(1);
            Align(4);
            offset += 4;
            Align(Alignment(element.isEmpty() ? 'y' : element.at(0).toLatin1()));
            argument.beginArray();
            while (!argument.atEnd())
                Walk(argument);
            argument.endArray();
            return;
        }
        case QDBusArgument::MapType: {
            Align(4);
            offset += 4;
            Align(8);
            argument.beginMap();
            while (!argument.atEnd()) {
                Align(8);
                argument.beginMapEntry();
                Walk(argument);
                Walk(argument);
                argument.endMapEntry();
            }
            argument.endMap();
            return;
        }
        case QDBusArgument::StructureType: {
            Align(8);
            argument.beginStructure();
            while (!argument.atEnd())
                Walk(argument);
            argument.endStructure();
            return;
        }
        default:
            Value(argument.asVariant());
            return;
        }
    }

    qsizetype offset = 0;
};

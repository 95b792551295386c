#pragma once

#include <QString>
#include <QVariant>
#include <optional>

class QIODevice;

// XML property lists, the format any plist reader understands. Values map onto QVariant:
//   <integer> qint64 (quint64 beyond its range)   <real> double   <true/> <false/> bool
//   <string> QString   <date> QDateTime (UTC)   <data> QByteArray
//   <array> QVariantList   <dict> OrderedDict (keys keep their order)
// Writing also takes the other integer types, float and QStringList.
namespace PropertyList {

// The root value of a well-formed property list, or nullopt with the reason in error.
std::optional<QVariant> Read(const QByteArray& xml, QString* error = nullptr);
std::optional<QVariant> ReadFile(const QString& path, QString* error = nullptr);

// False when a value has no property-list form or the device fails; error says which.
bool Write(QIODevice& device, const QVariant& root, QString* error = nullptr);
// Replaces the file whole or not at all (RegularFile::SaveWhole): on any failure the
// previous file stays as it was and error gives the reason.
bool WriteFile(const QString& path, const QVariant& root, QString* error = nullptr);

} // namespace PropertyList

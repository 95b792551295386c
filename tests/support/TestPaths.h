#pragma once

#include <QString>

// Where the build put the assembled bundle and where the sources are, for tests that
// read the real Resources folder or the committed resource sources.
namespace TestPaths {
inline QString AppDir() { return QStringLiteral(TELVANTA_APP_DIR); }
inline QString SourceDir() { return QStringLiteral(TELVANTA_SOURCE_DIR); }
}

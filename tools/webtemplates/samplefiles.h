#pragma once

#include <QString>

// Writes a few template exchange files into an empty folder, so the stand-in has something to
// publish on a fresh installation; false when one could not be written.
bool writeSampleFiles(const QString &folder);

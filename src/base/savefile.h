#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace velmora {

// Writing a file the user names (an export): the whole text or nothing.
namespace savefile {

// Why target may not be written, or empty when it may: only a missing file or
// a regular one is replaced, never a device, a FIFO, a socket or a folder.
// A symbolic link is judged by what it points to. On Windows a name the system
// keeps for a device (isWindowsDeviceName) is refused wherever it lies.
QString refusal(const QString &target);

// Whether Windows takes a file name (no folder) for a device rather than a
// file: CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 (also with the
// superscript digits ¹ ² ³), CONIN$ and CONOUT$, in any case, with or
// without an extension and with trailing blanks or dots ("nul.csv", "COM1 .x").
bool isWindowsDeviceName(const QString &fileName);

// Writes bytes to target through a temporary file beside it, renamed over the
// target once every byte is written. Each write is checked, so a full disk or
// a size limit leaves the target as it was and no temporary file behind. On a
// failure, error (if given) says why, in the system's words. written (if
// given) runs once every byte is written, before the target is looked at
// again and the temporary file renamed over it: the moment another program
// may have put something else in its place.
bool write(const QString &target, const QByteArray &bytes, QString *error = nullptr,
           const std::function<void()> &written = {});

} // namespace savefile

} // namespace velmora

#pragma once

#include <QFont>

namespace velmora {

// The program's typefaces. Every text is set in one Chinese face, so that a
// single face is loaded at start-up: 宋体 where the system has it, else that face.
namespace fonts {

// The application's font: the Chinese face at 9 points, base's face behind it.
QFont programFont(const QFont &base);
// 宋体 (SimSun) at pointSize where the system has it; else the Chinese face.
QFont songti(int pointSize);

} // namespace fonts

} // namespace velmora

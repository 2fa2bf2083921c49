#pragma once

class QTranslator;

namespace velmora {

// Loads Qt's own Chinese texts (qtbase_zh_CN from Qt's translations directory)
// into the application, so that the standard buttons of message boxes read
// 确定, 是, 否 and 取消. Returns the installed translator, owned by the
// application, or nullptr when the translation file is missing.
QTranslator *installQtTranslations();

} // namespace velmora

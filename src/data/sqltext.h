#pragma once

#include <QString>

namespace kel {

// The one place where user text becomes part of an SQL text: the text between
// single quotes with every quote doubled, so that it can never end the literal.
// "%" and "_" are left alone: they stay pattern characters in like modes.
QString sqlLiteralBody(const QString &userText);

// "select [distinct] top N ..." -> "select [distinct] ... limit N". Quoted
// literals are skipped, so a "top" inside a string is never touched.
QString rewriteTopClause(const QString &sql);

} // namespace kel

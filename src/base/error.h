#pragma once

#include <QString>

#include <stdexcept>

namespace velmora {

// The one way the program reports a failure across its layers: the
// description the user reads after a window's own lead-in. The data layer
// throws it with the engine's words, the class store passes it on, and a
// window shows it.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {}
    const QString &description() const { return m_description; }

private:
    QString m_description;
};

} // namespace velmora

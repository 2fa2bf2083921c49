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
    enum class Cause {
        Other,
        // Another program is changing the data file. The first failure comes
        // after a short wait (waited()); while that program holds the file,
        // later ones come at once, until it lets go.
        FileInUse,
    };

    explicit Error(const QString &description, Cause cause = Cause::Other, bool waited = false)
        : std::runtime_error(description.toStdString()), m_description(description), m_cause(cause), m_waited(waited)
    {}
    const QString &description() const { return m_description; }
    Cause cause() const { return m_cause; }
    // The first failure of its kind: the user has not been told yet. Actions
    // that report no failures of their own (tooltips, the completion list)
    // tell the user of this one.
    bool waited() const { return m_waited; }

private:
    QString m_description;
    Cause m_cause = Cause::Other;
    bool m_waited = false;
};

} // namespace velmora

#pragma once

#include <QString>
#include <stdexcept>

namespace kel {

// A failure of the class database, carrying the description the user sees
// after a window's own lead-in text.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    const QString &description() const { return m_description; }

private:
    QString m_description;
};

} // namespace kel

#pragma once

#include <QString>

#include <stdexcept>

// What went wrong, as far as the caller must act on it: a lost or missing connection changes what the
// window offers next ("Open DB" again), a failed statement does not.
enum class DbFailure {
    Statement,       // the server refused the statement (or the values); the connection is fine
    NotOpen,         // no connection: never opened, closed, or dropped after a loss
    ConnectionLost,  // the server went away during the call; the link is closed now
    ConnectTimeout,  // the server accepted the connection but did not answer in time
};

// What the data module throws: readable text for the user (never a password), and its kind.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& message, DbFailure kind = DbFailure::Statement)
        : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind) {}
    const QString& message() const { return m_message; }
    DbFailure kind() const { return m_kind; }
    // The connection is gone: the user must open the database again before anything else works.
    bool connectionGone() const { return m_kind == DbFailure::NotOpen || m_kind == DbFailure::ConnectionLost; }

private:
    QString m_message;
    DbFailure m_kind;
};

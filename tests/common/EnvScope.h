#pragma once

#include <QByteArray>
#include <QtGlobal>

// Changes one environment variable for the scope's life and puts back what
// was there when it ends: the value, or no variable at all.
class EnvScope {
public:
    enum UnsetTag { Unset };

    // Only keeps what is there: the scope may change it meanwhile.
    explicit EnvScope(const char* variable)
        : m_variable(variable), m_had(qEnvironmentVariableIsSet(variable)), m_saved(qgetenv(variable))
    {
    }
    EnvScope(const char* variable, const QByteArray& value) : EnvScope(variable) { qputenv(variable, value); }
    EnvScope(const char* variable, UnsetTag) : EnvScope(variable) { qunsetenv(variable); }
    ~EnvScope()
    {
        if (m_had)
            qputenv(m_variable, m_saved);
        else
            qunsetenv(m_variable);
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    const char* m_variable;
    bool m_had;
    QByteArray m_saved;
};

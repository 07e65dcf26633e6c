#pragma once
// Thrown by the scripted UI service when client code shows something a test did not announce.
#include <QString>

#include <stdexcept>

class UnexpectedUiCall : public std::logic_error {
public:
    explicit UnexpectedUiCall(const QString &what)
        : std::logic_error(what.toStdString())
    {
    }
};

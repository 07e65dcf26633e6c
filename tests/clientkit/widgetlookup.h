#pragma once
// Finds a window's widget by its object name, as rights and tests name them; a missing one ends the test run,
// since every later step would only fail on a null pointer.
#include <QObject>
#include <QString>

template<typename T>
T *child(const QObject &parent, const QString &name)
{
    T *object = parent.findChild<T *>(name);
    if (!object)
        qFatal("no %s", qPrintable(name));
    return object;
}

template<typename T>
T *child(const QObject *parent, const QString &name)
{
    return child<T>(*parent, name);
}

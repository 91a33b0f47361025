#pragma once

#include <QObject>
#include <QString>

// The control of a form by its objectName, as every suite reaches the controls it drives. A missing
// control is reported and gives null, so that the case fails where it uses it.
template <typename T>
T *child(const QObject &form, const char *name)
{
    T *found = form.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qWarning("no control %s", name);
    return found;
}

template <typename T>
T *child(const QObject *form, const char *name)
{
    return child<T>(*form, name);
}

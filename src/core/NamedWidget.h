#pragma once

#include <QLatin1String>
#include <QWidget>

#include <utility>

// A widget made with its objectName: the tabs' controls keep the names their handlers and tests use.
template <typename T, typename... Args>
T* named(QWidget* parent, const char* name, Args&&... args)
{
    T* w = new T(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

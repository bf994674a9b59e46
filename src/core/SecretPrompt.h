#pragma once

#include <QString>

#include <optional>

class QWidget;

// Asks again for a secret setting that is kept but cannot be read back here: a modal dialog in
// Korean that says why (never the value) and takes the new value in a masked field. nullopt when the
// user gives none.
std::optional<QString> AskForSecret(QWidget* parent, const QString& caption, const QString& problem);

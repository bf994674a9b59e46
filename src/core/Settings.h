#pragma once

#include <QString>

// The settings files of the store product live beside our executable and follow the Windows profile
// (INI) rules. These are the routines every feature uses to find and read them.

// The folder of the executable (tests may point it elsewhere with SetProgramDir).
QString ProgramDir();
void SetProgramDir(const QString& dir);
// The folder of the undo files every rewrite keeps: "undo" beside the program.
QString UndoFolder();

// Full path of a settings file in the program folder: a name with a full stop (or ".DA0"/".DA_") is
// taken as it is; an empty name means "Kivo.dat"; any other name gets ".dat". The program folder is
// always put in front, even before an absolute name. Backslashes in the name stand for folders.
QString ResolveSettingsPath(const QString& fileName);

// The value of a key, or "Null" when the file, section or key is missing; at most 254 characters.
QString ReadIniValue(const QString& fileName, const QString& section, const QString& key);
// Writes a key in the file's own encoding, creating the file and section as needed. False when the
// file cannot be read, decoded or written; it is then left as it is.
bool WriteIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value);

// Moves the entries of "Kivo.da0" into "Kivo.dat" (each file in its own encoding), then deletes
// "Kivo.da0". Throws std::runtime_error, saying why, when either file cannot be read, decoded or
// written: "Kivo.dat" is then as it was and "Kivo.da0" is kept.
void MergePendingOptions();

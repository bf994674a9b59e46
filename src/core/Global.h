#pragma once

#include <QString>

// What start-up reads from "Environment.ini". One instance for the process; its end writes
// "NetDBServer.ini".
class TGlobal
{
public:
    TGlobal();   // reads the settings (Load)
    ~TGlobal();  // writes section Network, key Port = NetworkPort into "NetDBServer.ini"
    TGlobal(const TGlobal&) = delete;
    TGlobal& operator=(const TGlobal&) = delete;

    // Re-reads the three keys; the main window calls it each time it is shown.
    void Load();
    // True when DatabasePath and UserID are both non-empty.
    bool SettingsComplete() const;
    // The end of this object then writes nothing (a start-up that stops on incomplete settings).
    void SkipWriteOnEnd() { m_writeOnEnd = false; }

    QString ServerHost;    // [SYSTEM] DBSvrIP, default "127.0.0.1"
    QString DatabasePath;  // [SYSTEM] DBPathDB, default "D:\Database\KIVOII\KIVOII.FDB"
    QString UserID;        // [SYSTEMLogin] USERID, default "999"
    int NetworkPort = 58085;

private:
    bool m_writeOnEnd = true;
};

// The settings object of the process, or nullptr before start-up made it / after it ended.
TGlobal* Global();
void SetGlobal(TGlobal* global);

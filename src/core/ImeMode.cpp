#include "core/ImeMode.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#include <imm.h>
#ifdef _MSC_VER
#pragma comment(lib, "imm32.lib")
#endif
#endif

void SetImeMode(QWidget* window, bool hangul)
{
    if (!window)
        return;
    window->setProperty("imeMode", hangul ? QStringLiteral("hangul") : QStringLiteral("alpha"));
#ifdef Q_OS_WIN
    // Conversion and sentence mode 1 is native input (Hangul with the Korean input method), 0 is
    // alphanumeric.
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    if (HIMC context = ImmGetContext(hwnd)) {
        const DWORD mode = hangul ? 1 : 0;
        ImmSetConversionStatus(context, mode, mode);
        ImmReleaseContext(hwnd, context);
    }
#endif
}

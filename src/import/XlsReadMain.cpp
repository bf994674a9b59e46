// kivoadd_xlsread FILE [--memory-mb N] [--cpu-seconds N]: reads the first sheet of a legacy .xls (or a
// bare BIFF2-4 worksheet) with FreeXL and writes its cells to standard output as XlsFrames.h says.
// The program runs it as a process of its own, so whatever FreeXL does with a crafted file (it has
// read past its buffers and allocated without end) ends this process, never the program. On Linux
// the program sets the memory and processor limits before this starts; on Windows this process puts
// itself into a job object with them.
#include "import/XlsFrames.h"

#include <freexl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

#ifdef _WIN32
// FreeXL opens by a narrow name with the C library's ANSI functions, and argv holds the command line
// in the workstation's code page, which may lack a character of the path. The wide command line has
// the path as the program gave it: its code-page form when that is exact, else its short (8.3) name.
std::string narrowPathArgument(const char* fallback)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide || count < 2) {
        if (wide)
            LocalFree(wide);
        return fallback;
    }
    std::wstring path = wide[1];
    LocalFree(wide);
    auto toAnsi = [](const std::wstring& w, bool* exact) {
        BOOL lossy = FALSE;
        const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string out(n > 0 ? static_cast<std::size_t>(n) : 1, '\0');
        if (n > 0)
            WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.c_str(), -1, out.data(), n, nullptr, &lossy);
        out.resize(std::strlen(out.c_str()));
        *exact = n > 0 && !lossy;
        return out;
    };
    bool exact = false;
    std::string ansi = toAnsi(path, &exact);
    if (exact)
        return ansi;
    const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size > 0) {
        std::wstring shortPath(size, L'\0');
        const DWORD written = GetShortPathNameW(path.c_str(), shortPath.data(), size);
        if (written > 0 && written < size) {
            shortPath.resize(written);
            std::string shortAnsi = toAnsi(shortPath, &exact);
            if (exact)
                return shortAnsi;
        }
    }
    return ansi;
}
#endif

void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

void put64(std::string& out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

void frame(char tag, const std::string& payload)
{
    std::string head(1, tag);
    put32(head, std::uint32_t(payload.size()));
    std::fwrite(head.data(), 1, head.size(), stdout);
    std::fwrite(payload.data(), 1, payload.size(), stdout);
}

int failed(int code, const char* where, const void* handle = nullptr)
{
    if (handle)
        freexl_close(handle);
    std::string payload;
    put32(payload, std::uint32_t(code));
    payload += where;
    frame(xls_frames::kError, payload);
    std::fflush(stdout);
    return code == FREEXL_INSUFFICIENT_MEMORY ? xls_frames::kExitOutOfMemory : xls_frames::kExitReadFailed;
}

#ifdef _WIN32
// The job object holds this process to the limits; closing its handle at exit changes nothing.
void limitSelf(unsigned long long memoryBytes, unsigned long long cpuSeconds)
{
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (memoryBytes) {
        info.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        info.ProcessMemoryLimit = SIZE_T(memoryBytes);
    }
    if (cpuSeconds) {
        info.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_TIME;
        info.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = LONGLONG(cpuSeconds) * 10'000'000;
    }
    if (SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info))
        AssignProcessToJobObject(job, GetCurrentProcess());
}
#endif

int run(int argc, char** argv)
{
    if (argc < 2)
        return xls_frames::kExitUsage;
    unsigned long long memoryMb = 0, cpuSeconds = 0;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--memory-mb") == 0)
            memoryMb = std::strtoull(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--cpu-seconds") == 0)
            cpuSeconds = std::strtoull(argv[i + 1], nullptr, 10);
    }
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
    limitSelf(memoryMb << 20, cpuSeconds);
#else
    (void)memoryMb;
    (void)cpuSeconds;
#endif
    static char buffer[1 << 20];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    std::fwrite(xls_frames::kMagic, 1, xls_frames::kMagicSize, stdout);

    const void* handle = nullptr;
#ifdef _WIN32
    const std::string path = narrowPathArgument(argv[1]);
#else
    const std::string path = argv[1];
#endif
    int rc = freexl_open(path.c_str(), &handle);
    if (rc != FREEXL_OK)
        return failed(rc, "open", handle);
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return failed(FREEXL_BIFF_WORKBOOK_NOT_FOUND, "sheets", handle);
    if ((rc = freexl_select_active_worksheet(handle, 0)) != FREEXL_OK)
        return failed(rc, "select", handle);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if ((rc = freexl_worksheet_dimensions(handle, &rows, &cols)) != FREEXL_OK)
        return failed(rc, "dimensions", handle);
    std::uint64_t sent = 0;
    std::string payload;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue cell;
            if ((rc = freexl_get_cell_value(handle, r, c, &cell)) != FREEXL_OK)
                return failed(rc, "cell", handle);
            payload.clear();
            put32(payload, r);
            put32(payload, c);
            switch (cell.type) {
            case FREEXL_CELL_INT:
                payload += xls_frames::kInteger;
                put64(payload, std::uint64_t(std::int64_t(cell.value.int_value)));
                break;
            case FREEXL_CELL_DOUBLE: {
                payload += xls_frames::kDouble;
                std::uint64_t bits;
                std::memcpy(&bits, &cell.value.double_value, sizeof bits);
                put64(payload, bits);
                break;
            }
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME:
                if (!cell.value.text_value || !*cell.value.text_value)
                    continue;
                payload += xls_frames::kText;
                payload.append(cell.value.text_value, std::min<size_t>(std::strlen(cell.value.text_value), xls_frames::kMaxFrame - 16));
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                if (!cell.value.text_value || !*cell.value.text_value)
                    continue;
                payload += xls_frames::kDate;
                payload.append(cell.value.text_value, std::min<size_t>(std::strlen(cell.value.text_value), 64));
                break;
            default:
                continue;
            }
            frame(xls_frames::kCell, payload);
            ++sent;
        }
    }
    freexl_close(handle);
    payload.clear();
    put64(payload, sent);
    frame(xls_frames::kEnd, payload);
    return std::fflush(stdout) == 0 ? 0 : xls_frames::kExitReadFailed;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        return xls_frames::kExitOutOfMemory;
    }
}

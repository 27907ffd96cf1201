// The start step of the installed programs on Windows: the Start-menu
// entries start dvojkar.exe and dvojkar-vysledky.exe through it, in the
// folder Dvojkar of the Documents of whoever uses the entry.
//
//   spoustec.exe dvojkar.exe | dvojkar-vysledky.exe
//
// The game writes its history into the folder it was started in, and the
// program folder of an installation for all users is no user's to write: so
// every account gets its own Documents\Dvojkar (made here when missing), and
// the same shared entry serves all of them. Only the two programs beside this
// one can be started. It waits for the program and ends with its exit status,
// so whoever started the entry sees the program's end. Plain Win32, no Qt.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <string>

namespace dvojkar {

namespace {

const wchar_t* const NÁZEV = L"Dvojkar";

int chyba(const std::wstring& text) {
    ::MessageBoxW(nullptr, text.c_str(), NÁZEV, MB_OK | MB_ICONERROR);
    return 1;
}

std::wstring textChyby(DWORD kód) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, kód, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring výsledek = n ? std::wstring(text, n) : L"chyba " + std::to_wstring(kód);
    if (text) ::LocalFree(text);
    while (!výsledek.empty() && (výsledek.back() == L'\n' || výsledek.back() == L'\r'))
        výsledek.pop_back();
    return výsledek;
}

// The folder this program is in, with a trailing backslash.
std::wstring vlastníSložka() {
    std::wstring cesta(32768, L'\0');
    const DWORD n = ::GetModuleFileNameW(nullptr, cesta.data(), DWORD(cesta.size()));
    cesta.resize(n);
    return cesta.substr(0, cesta.find_last_of(L'\\') + 1);
}

// Starts the program named on the command line in the account's
// Documents\Dvojkar; its exit status, or 1 with a message box.
int spusť() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    const std::wstring program = argv && argc == 2 ? argv[1] : L"";
    if (argv) ::LocalFree(argv);
    if (::lstrcmpiW(program.c_str(), L"dvojkar.exe") != 0 &&
        ::lstrcmpiW(program.c_str(), L"dvojkar-vysledky.exe") != 0)
        return chyba(L"Spouštěč Dvojkaru spouští jen dvojkar.exe nebo dvojkar-vysledky.exe.");

    PWSTR dokumenty = nullptr;
    const HRESULT hr =
        ::SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &dokumenty);
    if (FAILED(hr)) {
        ::CoTaskMemFree(dokumenty);
        return chyba(L"Složku Dokumenty nelze najít: " + textChyby(DWORD(hr)));
    }
    const std::wstring složka = std::wstring(dokumenty) + L"\\Dvojkar";
    ::CoTaskMemFree(dokumenty);
    if (!::CreateDirectoryW(složka.c_str(), nullptr)) {
        const DWORD kód = ::GetLastError();
        const DWORD atributy = ::GetFileAttributesW(složka.c_str());
        if (kód != ERROR_ALREADY_EXISTS || atributy == INVALID_FILE_ATTRIBUTES ||
            !(atributy & FILE_ATTRIBUTE_DIRECTORY))
            return chyba(
                L"Složku pro historii her „" + složka + L"“ nelze vytvořit: " +
                (kód == ERROR_ALREADY_EXISTS ? std::wstring(L"je to soubor.") : textChyby(kód)));
    }

    const std::wstring cesta = vlastníSložka() + program;
    std::wstring příkaz = L"\"" + cesta + L"\"";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION proces{};
    if (!::CreateProcessW(cesta.c_str(), příkaz.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          složka.c_str(), &start, &proces))
        return chyba(L"Program „" + cesta + L"“ nelze spustit: " + textChyby(::GetLastError()));
    ::CloseHandle(proces.hThread);
    DWORD stav = 1;
    ::WaitForSingleObject(proces.hProcess, INFINITE);
    ::GetExitCodeProcess(proces.hProcess, &stav);
    ::CloseHandle(proces.hProcess);
    return int(stav);
}

} // namespace

} // namespace dvojkar

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return dvojkar::spusť();
}

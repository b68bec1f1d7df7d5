// SPDX-License-Identifier: MIT
// encoder_windows.cpp - ffmpeg as a child process fed raw frames through a
// pipe, with CreateProcessW; see encoder.h.
//
// Windows hands a child one command line, which its C library splits again
// by the quoting rules that quoteArgument follows, so that a path with
// spaces or quotes reaches ffmpeg as the one argument it was. A bare
// program name is looked for as NAME.exe beside this program first (where
// the zip's README tells the user to put ffmpeg.exe), then where Windows
// looks for programs (SearchPathW: the current folder, the system's, PATH).
// Writing into a pipe whose reader is gone fails with ERROR_NO_DATA or
// ERROR_BROKEN_PIPE; there is no signal to ignore.
#include "encoder.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/utf8_path.h"
#include "output/system_message.h"
#include "output/write_whole.h"

namespace {

// The argument as the C library's command-line splitter gets it back:
// quoted when it is empty or has a space, tab or quote; backslashes doubled
// only where they come before a quote, as the splitter reads them.
std::wstring quoteArgument(const std::wstring &argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

std::wstring wide(const std::string &utf8) {
    return utf8Path(utf8).wstring();
}

// This program's own folder; empty when it cannot be told.
std::filesystem::path programFolder() {
    std::vector<wchar_t> name(32768);
    const DWORD got = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    if (got == 0 || got >= name.size()) return {};
    return std::filesystem::path(name.data()).parent_path();
}

// The program to start for name: itself when it names a folder, else
// name(.exe) beside this program, else as Windows finds it; empty when none.
std::filesystem::path findProgram(const std::string &name) {
    std::filesystem::path program = utf8Path(name);
    if (program.has_parent_path()) return program;
    if (!program.has_extension()) program += ".exe";
    std::error_code error;
    const std::filesystem::path beside = programFolder() / program;
    if (!programFolder().empty() && std::filesystem::is_regular_file(beside, error)) return beside;
    std::vector<wchar_t> found(32768);
    const DWORD got =
        SearchPathW(nullptr, program.c_str(), nullptr, DWORD(found.size()), found.data(), nullptr);
    if (got == 0 || got >= found.size()) return {};
    return std::filesystem::path(found.data());
}

HANDLE handleOf(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

// Forgets the ended child before its handle goes, then waits for the end
// of its messages, which its end has closed.
void endProcess(Encoder *encoder) {
    forgetChild(encoder->child);
    encoder->child = -1;
    CloseHandle(handleOf(encoder->process));
    encoder->process = -1;
    if (encoder->listener.joinable()) encoder->listener.join();
    if (encoder->messages >= 0) CloseHandle(handleOf(encoder->messages));
    encoder->messages = -1;
}

} // namespace

bool startEncoder(const EncoderJob &job, Encoder *encoder, std::string *error) {
    const std::filesystem::path program = findProgram(job.program);
    if (program.empty()) {
        *error = "cannot run " + job.program + ": " + std::strerror(ENOENT) +
                 " (the video needs ffmpeg.exe beside orvanelle-capture.exe or on PATH)";
        return false;
    }
    // The read end of the frames' pipe and the write end of the messages'
    // are inherited; the other ends must not be, or ffmpeg would never see
    // the end of its input, nor this program the end of its messages.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr, messagesIn = nullptr, messagesOut = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) {
        *error = "cannot make a pipe for ffmpeg: " + systemMessage(GetLastError());
        return false;
    }
    if (!CreatePipe(&messagesIn, &messagesOut, &inherited, 0)) {
        *error = "cannot make a pipe for ffmpeg: " + systemMessage(GetLastError());
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return false;
    }
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(messagesIn, HANDLE_FLAG_INHERIT, 0);
    HANDLE sink = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                              OPEN_EXISTING, 0, nullptr);
    auto closeAll = [&] {
        CloseHandle(readEnd);
        CloseHandle(messagesOut);
        if (sink != INVALID_HANDLE_VALUE) CloseHandle(sink);
    };
    if (sink == INVALID_HANDLE_VALUE) {
        *error = "cannot open NUL for ffmpeg: " + systemMessage(GetLastError());
        closeAll();
        CloseHandle(writeEnd);
        CloseHandle(messagesIn);
        return false;
    }

    std::wstring commandLine;
    for (const std::string &argument : encoderArguments(job))
        commandLine += (commandLine.empty() ? L"" : L" ") +
                       quoteArgument(commandLine.empty() ? program.wstring() : wide(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = sink;
    startup.hStdError = messagesOut;
    PROCESS_INFORMATION started{};
    const BOOL ran = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                    CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started);
    const DWORD why = GetLastError();
    closeAll();
    if (!ran) {
        CloseHandle(writeEnd);
        CloseHandle(messagesIn);
        *error = "cannot run " + job.program + ": " + systemMessage(why);
        return false;
    }
    CloseHandle(started.hThread);
    encoder->names = messageNames(job);
    encoder->process = reinterpret_cast<std::intptr_t>(started.hProcess);
    encoder->child = rememberChild(encoder->process);
    encoder->frames = reinterpret_cast<std::intptr_t>(writeEnd);
    encoder->messages = reinterpret_cast<std::intptr_t>(messagesIn);
    encoder->listener = startHelperThread([encoder] {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(handleOf(encoder->messages), buffer, sizeof buffer, &got, nullptr) &&
               got > 0)
            encoder->tail.add(buffer, got);
    });
    return true;
}

bool sendFrame(Encoder *encoder, const std::uint32_t *words, std::size_t count,
               std::string *error) {
    const DWORD why = writeWhole(encoder->frames, words, count * sizeof *words);
    if (why == 0) return true;
    // A closed pipe in the words it has on Linux.
    *error = "ffmpeg stopped reading frames: " + (why == ERROR_NO_DATA || why == ERROR_BROKEN_PIPE
                                                      ? std::string(std::strerror(EPIPE))
                                                      : systemMessage(why));
    return false;
}

bool finishEncoder(Encoder *encoder, std::string *error) {
    if (encoder->frames >= 0) CloseHandle(handleOf(encoder->frames));
    encoder->frames = -1;
    const HANDLE process = handleOf(encoder->process);
    DWORD status = 0;
    const bool ended = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(process, &status);
    const DWORD why = GetLastError();
    endProcess(encoder);
    if (!ended) {
        *error = "lost track of ffmpeg: " + systemMessage(why);
        return false;
    }
    if (status == 0) return true;
    *error = "ffmpeg failed (exit status " + std::to_string(status) +
             "); its last lines:" + encoder->tail.text(encoder->names);
    return false;
}

void abortEncoder(Encoder *encoder) {
    if (encoder->frames >= 0) CloseHandle(handleOf(encoder->frames));
    encoder->frames = -1;
    if (encoder->process < 0) {
        if (encoder->listener.joinable()) encoder->listener.join();
        return;
    }
    // Killed, not just cut off: at the end of its input ffmpeg would finish
    // the file, after it had been cleared away.
    const HANDLE process = handleOf(encoder->process);
    TerminateProcess(process, 1);
    WaitForSingleObject(process, INFINITE);
    endProcess(encoder);
}

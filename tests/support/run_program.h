#pragma once
// Runs a program as a child process, standard input from /dev/null, standard output and error
// into files, and waits at most a given time: a child that blocks is killed and reported as
// such instead of hanging the test.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rollograph::support {

struct ProgramRun {
    bool started = false;
    bool finished = false;  // false: it was still running at the deadline and was killed
    int status = -1;        // the exit status, -1 when it ended by a signal
    std::string out, err;
    std::chrono::milliseconds took { 0 };
};

inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Where a child's standard input comes from and its standard output goes, other than
// /dev/null and a file in the folder.
struct Streams {
    std::string in = "/dev/null";
    std::string out;  // empty: run.out in the folder, read back into ProgramRun::out
};

// Runs `program` with `args`, keeping its output in files in `folder`.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::filesystem::path& folder,
                             std::chrono::milliseconds deadline = std::chrono::seconds(60),
                             const Streams& streams = {})
{
    const std::filesystem::path out = streams.out.empty() ? folder / "run.out" : std::filesystem::path(streams.out);
    const std::filesystem::path err = folder / "run.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, streams.in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv { const_cast<char*>(program.c_str()) };
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    ProgramRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    run.started = true;
    int wstatus = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) {
            run.finished = true;
            break;
        }
        if (std::chrono::steady_clock::now() - start > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    if (streams.out.empty()) run.out = ReadWholeFile(out);
    run.err = ReadWholeFile(err);
    return run;
}

} // namespace rollograph::support

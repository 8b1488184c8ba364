/*
 * Runs a program to its end with posix_spawn and collects its standard output and error through
 * two pipes, which are read with poll until both close. The child's environment is this process's
 * environment with the caller's entries laid over it. The exit code comes from waitpid once both
 * pipes are closed, so the call blocks until the child has closed them and exited.
 */
#include "tests/support/ProcessRunner.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kora::test {

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment,
                         const std::string& stdoutPath) {
    // Copies this process's environment into a map so the caller's entries can replace variables
    // by name; an entry without '=' becomes a name with an empty value.
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        merged[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    // An empty value removes the variable instead of setting it empty, so there is no way to pass
    // a variable with an empty value.
    for (const auto& [name, value] : environment) {
        if (value.empty()) {
            merged.erase(name);
        } else {
            merged[name] = value;
        }
    }
    // envp and argv hold pointers into envText and argText, so those strings must stay alive and
    // unmoved until posix_spawn returns. Each pointer vector is built only after its text vector
    // is complete, so no reallocation can leave a pointer dangling.
    std::vector<std::string> envText;
    for (const auto& [name, value] : merged) {
        envText.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    for (auto& text : envText) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);
    // argv[0] is the program path itself, followed by the caller's arguments.
    std::vector<std::string> argText{program};
    argText.insert(argText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : argText) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC keeps every pipe end out of the child except the copies dup2 puts on descriptors 1
    // and 2, which do not carry the flag. The child therefore holds no read end and no stray write
    // end that would keep a pipe open.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With a stdoutPath the child opens that file as its output with mode 0600, truncating it. No
    // child then holds the out pipe's write end, so its read end sees end-of-file at once and
    // result.out stays empty.
    if (stdoutPath.empty()) {
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its own write ends; otherwise read would never return 0 and the loop
    // below would never end.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        throw std::runtime_error("cannot start " + program);
    }

    ProcessResult result;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    // open counts the pipes still being read. A finished pipe gets fd -1, which poll skips, and
    // the loop stops when both are finished.
    int open = 2;
    while (open > 0) {
        // poll waits with no timeout. An interrupted poll is retried, and any other failure stops
        // reading and goes on to reap the child.
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR also lead to a read, so bytes left after the child exits are
            // still collected before read returns 0.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                char buffer[4096];
                const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
                if (got > 0) {
                    sinks[i]->append(buffer, static_cast<std::size_t>(got));
                } else if (got == 0 || errno != EINTR) {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
    }
    int status = 0;
    // waitpid is retried when a signal interrupts it. A child ended by a signal gives exitCode -1.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace kora::test

/*
 * Turns the command line into a list of output targets and writes them through temporary files
 * that take their final names together at the end. OutputTargets makes the list,
 * RefuseSharedTargets compares its entries, and OutputFiles opens, hands out and commits the
 * temporaries. Open must come before To, and To before Commit, since Commit empties the list that
 * To searches. Standard output passes along the same path but gets no temporary file. A separate
 * thread removes the temporaries when a signal ends the process.
 */
#include "tools/trace_outputs.h"

#include "core/recipe/quote.h"
#include "tools/messages.h"

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

namespace rollograph::trace {
namespace {

// How a target is told from the others: the file on disk where there is one, and the path it
// resolves to.
struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::filesystem::path path;

    bool SameFile(const Identity& other) const
    {
        // An inode number is unique only within its device, so both are compared. This finds hard
        // links, whose paths differ; the path finds targets that do not exist yet.
        if (exists && other.exists && device == other.device && inode == other.inode) return true;
        return path == other.path;
    }
};

Identity Identify(const std::string& file)
{
    Identity id;
    struct stat info { };
    // stat follows links, so a link and the file it leads to get the same identity. A failure is
    // no error here: an output often does not exist yet.
    if (::stat(file.c_str(), &info) == 0) {
        id.exists = true;
        id.device = info.st_dev;
        id.inode = info.st_ino;
    }
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(file, ec);
    if (ec) path = file;
    // Resolves the part of the path that exists and normalises the rest, so 'a.png' and './a.png'
    // match before either is written. If that fails, the path is only tidied as text.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    id.path = ec ? path.lexically_normal() : resolved;
    return id;
}

bool IsStandardOutput(const std::string& file) { return file == "-"; }

} // namespace

std::vector<OutputTarget> OutputTargets(const CommandLine& cl)
{
    // File names are copied, so the targets do not depend on `cl`; `option` and `kind` are views,
    // and the text they point to must outlive the targets.
    std::vector<OutputTarget> targets;
    for (const PictureFileFormat& format : PictureFileFormats()) {
        if (!format.vector) {
            if (cl.png) targets.push_back({ format.option, format.kind, *cl.png, std::nullopt, std::nullopt });
        } else if (const auto file = cl.figures.find(*format.vector); file != cl.figures.end()) {
            targets.push_back({ format.option, format.kind, file->second, format.vector, std::nullopt });
        }
    }
    if (cl.recipe) targets.push_back({ "--recipe", "recipe", *cl.recipe, std::nullopt, std::nullopt });
    if (cl.addToSheet) targets.push_back({ "--add-to-sheet", "sheet", *cl.addToSheet, std::nullopt, std::nullopt });
    for (const auto& [format, file] : cl.animation.files) {
        const AnimationFileFormat& row = FileFormatOf(format);
        targets.push_back({ row.option, row.kind, file, std::nullopt, format });
    }
    return targets;
}

bool RefuseSharedTargets(const std::vector<OutputTarget>& targets, std::string& why)
{
    std::vector<Identity> seen;
    seen.reserve(targets.size());
    // "-" gets an entry too, unused, so that seen[i] always belongs to targets[i].
    for (const OutputTarget& target : targets) seen.push_back(Identify(target.file));
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (IsStandardOutput(targets[i].file)) continue;
        // Looking only at earlier targets compares each pair once and names the earlier option
        // first. For 'a.png' then './a.png', the paths match but the texts differ, so the second
        // message shows both names.
        for (std::size_t j = 0; j < i; ++j) {
            if (IsStandardOutput(targets[j].file) || !seen[i].SameFile(seen[j])) continue;
            why = targets[i].file == targets[j].file
                      ? Format(_("%1 and %2 both write %3: give each output a file of its own"),
                               { targets[j].option, targets[i].option, Named(targets[i].file) })
                      : Format(_("%1 and %2 both write %3 and %4, which are one file: give each output a file of its own"),
                               { targets[j].option, targets[i].option, Named(targets[j].file), Named(targets[i].file) });
            return false;
        }
    }
    return true;
}

std::string Named(const std::string& file)
{
    if (IsStandardOutput(file)) return _("standard output");
    // Appended, not "'" + ...: GCC 12 warns of an overlap it imagines in that concatenation.
    std::string named(1, '\'');
    named += QuotePath(file);
    named += '\'';
    return named;
}

std::string CannotWrite(const OutputTarget& target)
{
    return IsStandardOutput(target.file) ? Format(_("cannot write the %1 to standard output"), { target.kind })
                                         : Format(_("cannot write the %1 file %2"), { target.kind, Named(target.file) });
}

void RemoveTemporaryFilesOnSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : { SIGINT, SIGHUP, SIGTERM }) {
        // A signal ignored from the start (a background job's SIGINT, nohup's SIGHUP) stays so.
        struct sigaction current { };
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) sigaddset(&signals, signal);
    }
    // Blocked here, and so in every thread started later, the signals wait for this one thread,
    // where removing the files is no handler's business and needs nothing async-signal-safe.
    if (::pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
    // The new thread starts with the signals blocked, as sigwait needs, and holds its own copy of
    // the set because this function returns while it waits.
    std::thread([signals] {
        int signal = 0;
        if (::sigwait(&signals, &signal) != 0) return;
        io::AbandonTemporaryFiles();
        // The default action is restored and the signal unblocked before it is raised again;
        // raised while blocked, it would stay pending. The process then ends by the signal itself,
        // which its parent can see.
        std::signal(signal, SIG_DFL);
        ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        ::raise(signal);
    }).detach();
}

bool OutputFiles::Open(const std::vector<OutputTarget>& targets, std::string& why)
{
    // A second Open starts afresh and drops what an earlier one still held.
    files_.clear();
    for (const OutputTarget& target : targets) {
        if (IsStandardOutput(target.file)) continue;
        auto temporary = std::make_unique<io::AtomicFile>(target.file);
        std::string reason;
        if (!temporary->Open(reason)) {
            why = CannotWrite(target) + ": " + reason;
            // Destroying the AtomicFiles of the earlier targets is what gives up their temporary
            // files.
            files_.clear();
            return false;
        }
        // Kept only once opened. The unique_ptr leaves the AtomicFile at one address while the
        // vector grows.
        files_.push_back({ std::string(target.option), target.file, std::string(target.kind), std::move(temporary) });
    }
    return true;
}

// The destination is made from an AtomicFile that files_ owns: use it before Commit or another
// Open, which both destroy that object.
io::Destination OutputFiles::To(const OutputTarget& target) const
{
    if (IsStandardOutput(target.file)) return io::Destination::StandardOutput();
    for (const Opened& opened : files_) {
        if (opened.option == target.option && opened.file == target.file)
            return io::Destination::Uncommitted(*opened.temporary);
    }
    // Reached through a caller's mistake, such as asking after Commit, not through anything the
    // user typed.
    throw std::logic_error("no temporary file was made for " + std::string(target.option));
}

bool OutputFiles::Commit(std::string& why)
{
    // Stops at the first failure. With files a, b and c, if b fails then i is 1: a is reported as
    // written before it and c as not written.
    for (std::size_t i = 0; i < files_.size(); ++i) {
        std::string reason;
        if (files_[i].temporary->Commit(reason)) continue;
        why = Format(_("cannot write the %1 file %2: %3"), { files_[i].kind, Named(files_[i].file), reason });
        // A rename that fails once others have been made cannot undo them: the user learns which
        // files are new and which are as they were.
        const auto list = [&](std::size_t from, std::size_t to) {
            std::string names;
            for (std::size_t k = from; k < to; ++k) names += (names.empty() ? "" : ", ") + Named(files_[k].file);
            return names;
        };
        if (i > 0) why += Format(_("; written before it: %1"), { list(0, i) });
        if (i + 1 < files_.size()) why += Format(_("; not written: %1"), { list(i + 1, files_.size()) });
        files_.clear();
        return false;
    }
    // With the list empty, a second Commit does nothing and returns true.
    files_.clear();
    return true;
}

} // namespace rollograph::trace

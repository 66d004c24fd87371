#include "export/spark_export.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "base/folder_layout.h"
#include "export/export_record.h"
#include "export/spark_picture.h"
#include "fileio/cores.h"
#include "fileio/path_text.h"
#include "fileio/state_folder.h"
#include "fileio/whole_file.h"
#include "picons/receiver_files.h"

namespace picon {

namespace {

namespace fs = std::filesystem;

constexpr int kThreadsPerCore = 2;

struct Candidate {
    size_t channel;  // index in ChanelList, for the order of the failure list
    std::string source;
    bool hand = false;  // picked by hand
};

// One receiver file of to_Korvex/ and the channels of it that have a picon, in table order. A
// hand decision was made for all channels of the file alike, so they carry the same picon.
struct Target {
    std::string name;
    std::string path;
    std::vector<Candidate> candidates;
};

struct NumberedFailure {
    size_t channel;
    ExportFailure failure;
};

struct Outcome {
    bool written = false;
    std::vector<NumberedFailure> failures;
    std::optional<size_t> lightOnBlack;  // the candidate whose light logo went on black
    size_t winner = 0;                   // the candidate written, counted from the last
    RecordedFile file;                   // what was written
};

// The latest channel whose picon converts decides the file, as if each channel in turn had
// overwritten it; the earlier ones are still converted so that a damaged picon is reported
// whatever channel it belongs to.
Outcome ExportTarget(const Target& target, const PictureLook& look, SparkPictureMaker& maker) {
    Outcome outcome;
    for (auto it = target.candidates.rbegin(); it != target.candidates.rend(); ++it) {
        try {
            const std::span<const uint8_t> bytes = maker.FromFile(it->source, look);
            if (!outcome.written) {
                WriteFileReplacing(target.path, bytes);
                outcome.written = true;
                outcome.file = RecordOf(bytes);
                outcome.winner = static_cast<size_t>(it - target.candidates.rbegin());
                if (maker.LightOnBlack()) {
                    outcome.lightOnBlack = static_cast<size_t>(it - target.candidates.rbegin());
                }
            }
        } catch (const std::bad_alloc&) {
            // Not the picon's fault: every picon after it would fail alike, or pass for
            // damaged. The export stops and says so.
            throw ExportOutOfMemory(it->source);
        } catch (const std::exception& error) {
            // A picon that fails is skipped and listed; the export goes on with the rest.
            outcome.failures.push_back({it->channel, {it->source, error.what()}});
        }
    }
    return outcome;
}

int ThreadCount(const ExportOptions& options, size_t jobs) {
    int threads = options.threads;
    // Two per core: while one waits for its file to reach the disk, the other decodes.
    if (threads <= 0) threads = kThreadsPerCore * AllowedCores();
    return static_cast<int>(
        std::min<size_t>(static_cast<size_t>(threads), std::max<size_t>(jobs, 1)));
}

// Counts the receiver files of several channels and names those whose channels carry different
// picons, with the one written.
void DescribeSharedFiles(const std::vector<Target>& targets, const std::vector<Outcome>& outcomes,
                         ExportResult& result) {
    for (size_t t = 0; t < targets.size(); ++t) {
        const std::vector<Candidate>& candidates = targets[t].candidates;
        if (candidates.size() < 2) continue;
        ++result.sharedFiles;
        result.sharingChannels += static_cast<int>(candidates.size());
        if (std::any_of(candidates.begin(), candidates.end(),
                        [](const Candidate& c) { return c.hand; })) {
            result.sharedHand = true;
        }
        if (t >= outcomes.size() || !outcomes[t].written) continue;
        const std::string& written = candidates[candidates.size() - 1 - outcomes[t].winner].source;
        ExportResult::Conflict conflict{targets[t].name, written, {}};
        for (const Candidate& c : candidates) {
            if (c.source != written && std::find(conflict.others.begin(), conflict.others.end(),
                                                 c.source) == conflict.others.end()) {
                conflict.others.push_back(c.source);
            }
        }
        if (!conflict.others.empty()) result.conflicts.push_back(std::move(conflict));
    }
}

// After the pictures: the files of earlier exports this one no longer produces go, the user's
// own stay and are named, and the record says what the folder now holds of the program's. A
// cancelled export removes nothing: the files it did not reach are still wanted.
void TidyAfterExport(const fs::path& folder, const std::string& recordPath,
                     const std::vector<Target>& targets, const std::vector<Outcome>& outcomes,
                     ExportResult& result) {
    DescribeSharedFiles(targets, outcomes, result);
    if (recordPath.empty()) return;
    const ExportRecord old = ReadExportRecord(recordPath, folder);
    ExportRecord record;
    std::unordered_set<std::string> produced;
    for (size_t t = 0; t < targets.size(); ++t) {
        const std::string& name = targets[t].name;
        produced.insert(name);
        if (t < outcomes.size() && outcomes[t].written) {
            record[name] = outcomes[t].file;
        } else if (const auto earlier = old.find(name);
                   earlier != old.end() &&
                   StillAsWritten(folder / PathFromText(name), earlier->second)) {
            record.insert(*earlier);  // a picon that failed now leaves its earlier file
        }
    }
    if (result.cancelled) {
        for (const auto& [name, file] : old) {
            if (!record.contains(name) && StillAsWritten(folder / PathFromText(name), file))
                record.emplace(name, file);
        }
    } else {
        FolderTidying tidying = TidyOutputFolder(folder, produced, old);
        result.removed = std::move(tidying.removed);
        result.foreign = std::move(tidying.foreign);
        for (auto& [name, reason] : tidying.notRemoved) {
            result.notRemoved.push_back({PathText(folder / PathFromText(name)), reason});
            record[name] = old.at(name);  // still there, still the program's
        }
    }
    if (record.empty() && old.empty()) return;  // nothing written, nothing to remember
    if (const std::error_code error = WriteExportRecord(recordPath, folder, record)) {
        result.recordFailure = recordPath + ": " + error.message();
    }
}

}  // namespace

ExportResult RunSparkExport(const ParseTables& tables, const ExportOptions& options,
                            const ExportProgressFn& progress, const std::string& stateFolder) {
    ExportResult result;
    const fs::path folder = PathFromText(WorkingFolderPath(tables.BaseDir, kOutputFolder));

    std::vector<Target> targets;
    std::unordered_map<const TReceiverFile*, size_t> targetOfFile;  // file -> its target
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) {
        const TChanel& channel = tables.ChanelList[i];
        if (!channel.HasPicon) continue;
        const TReceiverFile* file = ReceiverFileOf(tables, i);
        if (!file) {  // without a transponder there is no Spark name
            result.withoutTransponder.push_back(channel.Name);
            continue;
        }
        // The extension decides what is a picon; the file's content, how it is read.
        if (PictureFormatOf(channel.PiconFile) == PictureFormat::Other) {
            result.unsupported.push_back({channel.PiconFile, LowerExtension(channel.PiconFile)});
            continue;
        }
        auto [it, added] = targetOfFile.try_emplace(file, targets.size());
        if (added) targets.push_back({file->SparkName, PathText(folder / file->SparkName), {}});
        targets[it->second].candidates.push_back(
            {i, channel.PiconFile, channel.How.Rule == PiconRule::Hand});
    }
    result.total = static_cast<int>(targets.size());
    for (const TReceiverFile& file : ReceiverFilesOf(tables).Files) {
        if (file.Conflict) {
            result.choicesConflicts.push_back(
                {file.SparkName, file.Conflict->Line, file.Conflict->PiconFile});
        }
    }

    const std::string recordPath =
        ExportRecordPath(stateFolder.empty() ? ProgramStateFolder() : stateFolder, folder);
    std::error_code folderError;
    if (targets.empty()) {
        // Nothing to write, but what earlier exports wrote goes all the same.
        if (fs::is_directory(folder, folderError)) {
            TidyAfterExport(folder, recordPath, targets, {}, result);
        }
        return result;
    }

    std::error_code error;
    fs::create_directories(folder, error);
    if (!error && !fs::is_directory(folder, error) && !error) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        result.folderFailed = true;
        result.failures.push_back({PathText(folder), error.message()});
        return result;
    }
    RemoveLeftoverTemporaries(folder);

    std::vector<Outcome> outcomes(targets.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> cancel{false};
    const int threads = ThreadCount(options, targets.size());
    const int total = result.total;
    size_t done = 0;

    if (threads == 1) {
        SparkPictureMaker maker;
        while (!cancel && next < targets.size()) {
            const size_t i = next++;
            outcomes[i] = ExportTarget(targets[i], options.look, maker);
            ++done;
            if (progress && !progress(static_cast<int>(done), total)) cancel = true;
        }
    } else {
        // Workers take the files in turn; progress and cancelling stay on the calling thread.
        std::mutex mutex;
        std::condition_variable changed;
        int running = threads;
        std::exception_ptr stopped;  // what ended a worker: the first one, for the caller
        auto work = [&] {
            try {
                SparkPictureMaker maker;
                for (;;) {
                    if (cancel) break;
                    const size_t i = next++;
                    if (i >= targets.size()) break;
                    outcomes[i] = ExportTarget(targets[i], options.look, maker);
                    std::lock_guard lock(mutex);
                    ++done;
                    changed.notify_one();
                }
            } catch (...) {
                // Out of memory: the others stop too, and the caller hears of it.
                cancel = true;
                std::lock_guard lock(mutex);
                if (!stopped) stopped = std::current_exception();
            }
            std::lock_guard lock(mutex);
            --running;
            changed.notify_one();
        };
        std::vector<std::thread> workers;
        try {
            workers.reserve(static_cast<size_t>(threads));
            for (int t = 0; t < threads; ++t) workers.emplace_back(work);
        } catch (const std::exception&) {
            // Fewer threads than asked for (the system's limit, or no memory for another
            // one): those that started share the work.
            std::lock_guard lock(mutex);
            running -= threads - static_cast<int>(workers.size());
        }
        if (workers.empty()) {
            running = 1;  // the calling thread does it all
            work();
        }
        size_t reported = 0;
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return done != reported || running == 0; });
            if (done != reported) {
                reported = done;
                if (progress && !cancel) {
                    lock.unlock();
                    if (!progress(static_cast<int>(reported), total)) cancel = true;
                    lock.lock();
                }
            }
            if (running == 0 && reported == done) break;
        }
        lock.unlock();
        for (std::thread& worker : workers) worker.join();
        if (stopped) std::rethrow_exception(stopped);
    }
    result.cancelled = cancel && done < targets.size();

    std::vector<NumberedFailure> failures;
    std::vector<const Candidate*> onBlack;
    for (size_t t = 0; t < outcomes.size(); ++t) {
        Outcome& outcome = outcomes[t];
        if (outcome.written) ++result.written;
        for (NumberedFailure& failure : outcome.failures) failures.push_back(std::move(failure));
        if (outcome.lightOnBlack) {
            const std::vector<Candidate>& candidates = targets[t].candidates;
            onBlack.push_back(&candidates[candidates.size() - 1 - *outcome.lightOnBlack]);
        }
    }
    // In channel order, each picon once, as the failures are listed.
    std::sort(onBlack.begin(), onBlack.end(),
              [](const Candidate* a, const Candidate* b) { return a->channel < b->channel; });
    std::unordered_set<std::string> onBlackListed;
    for (const Candidate* candidate : onBlack) {
        if (onBlackListed.insert(candidate->source).second)
            result.lightOnBlack.push_back(candidate->source);
    }
    TidyAfterExport(folder, recordPath, targets, outcomes, result);
    std::stable_sort(
        failures.begin(), failures.end(),
        [](const NumberedFailure& a, const NumberedFailure& b) { return a.channel < b.channel; });
    // A damaged picon shared by several channels is one picon to mend: it is listed once.
    std::unordered_set<std::string> listed;
    for (NumberedFailure& failure : failures) {
        if (listed.insert(failure.failure.path).second)
            result.failures.push_back(std::move(failure.failure));
    }
    return result;
}

bool ExportSucceeded(const ExportResult& result) {
    return !result.cancelled && !result.folderFailed && result.failures.empty() &&
           result.unsupported.empty() && result.notRemoved.empty() &&
           result.written == result.total;
}

}  // namespace picon

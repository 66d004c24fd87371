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

#include "base/file_reason.h"
#include "base/folder_layout.h"
#include "base/leaf_name.h"
#include "export/export_record.h"
#include "export/spark_picture.h"
#include "fileio/cores.h"
#include "fileio/folder_listing.h"
#include "fileio/folder_lock.h"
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
    bool hand = false;        // picked by hand
    std::string_view origin;  // the picon folder the source lies in, empty: elsewhere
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
    bool replacedForeign = false;  // a file the program had not written was under its name
    std::vector<NumberedFailure> failures;
    std::optional<size_t> lightOnBlack;  // the candidate whose light logo went on black
    size_t winner = 0;                   // the candidate written, counted from the last
    RecordedFile file;                   // what was written
};

// What the export keeps of the record while it writes: the record read before (files of
// earlier exports, killed ones among them) and the journal the new files go into.
struct RecordKeeping {
    std::string path;  // empty: no record is kept
    RecordReading reading;
    std::optional<RecordJournal> journal;
};

// Whether the file under the target's name is one the program did not write.
bool HoldsForeignFile(const Target& target, const ExportRecord& earlier) {
    const fs::path path = PathFromText(target.path);
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error))) return false;
    const auto recorded = earlier.find(target.name);
    return recorded == earlier.end() || !StillAsWritten(path, recorded->second);
}

// The latest channel whose picon converts decides the file, as if each channel in turn had
// overwritten it; the earlier ones are still converted so that a damaged picon is reported
// whatever channel it belongs to.
Outcome ExportTarget(const Target& target, const PictureLook& look, SparkPictureMaker& maker,
                     RecordKeeping& record) {
    Outcome outcome;
    for (auto it = target.candidates.rbegin(); it != target.candidates.rend(); ++it) {
        try {
            const std::span<const uint8_t> bytes = maker.FromFile(it->source, look);
            if (!outcome.written) {
                const RecordedFile file = RecordOf(bytes, std::string(it->origin));
                const bool foreign = HoldsForeignFile(target, record.reading.record);
                // Named in the record before the name is taken: a kill in between leaves a line
                // the file does not match, never a file of ours the record does not know.
                if (record.journal) record.journal->Add(target.name, file);
                WriteFileReplacing(target.path, bytes);
                outcome.written = true;
                outcome.replacedForeign = foreign;
                outcome.file = file;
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

// The picon folders whose files earlier exports may have come from, in the summary's order.
constexpr std::string_view kPiconFolders[] = {kE2PiconFolder, kSparkPiconFolder, kNamePiconFolder};

// After the pictures: the files of earlier exports this one no longer produces go, the user's
// own stay and are named, and the record says what the folder now holds of the program's. A
// cancelled export removes nothing: the files it did not reach are still wanted. Nor does a
// file go whose picon folder is missing now (an unplugged stick is not an emptied folder).
void TidyAfterExport(const std::string& base, const fs::path& folder, RecordKeeping& keeping,
                     const std::vector<Target>& targets, std::unordered_set<std::string> kept,
                     const std::vector<Outcome>& outcomes, ExportResult& result) {
    DescribeSharedFiles(targets, outcomes, result);
    for (size_t t = 0; t < outcomes.size(); ++t) {
        if (outcomes[t].replacedForeign) result.replacedForeign.push_back(targets[t].name);
    }
    std::sort(result.replacedForeign.begin(), result.replacedForeign.end());
    if (keeping.path.empty()) return;
    if (keeping.journal) {
        if (const std::error_code error = keeping.journal->Finish()) {
            result.recordFailure = keeping.path + ": " + FileReason(error);
        }
    }
    const ExportRecord& old = keeping.reading.record;
    auto stillOurs = [&](const auto& entry) {
        return StillAsWritten(folder / PathFromText(entry.first), entry.second);
    };
    ExportRecord record;
    std::unordered_set<std::string> produced;
    for (size_t t = 0; t < targets.size(); ++t) {
        const std::string& name = targets[t].name;
        produced.insert(name);
        if (t < outcomes.size() && outcomes[t].written) {
            record[name] = outcomes[t].file;
        } else if (const auto earlier = old.find(name);
                   earlier != old.end() && stillOurs(*earlier)) {
            record.insert(*earlier);  // a picon that failed now leaves its earlier file
        }
    }
    for (const std::string& name : kept) {
        if (const auto earlier = old.find(name);
            earlier != old.end() && !record.contains(name) && stillOurs(*earlier))
            record.insert(*earlier);
    }
    if (result.cancelled) {
        for (const auto& entry : old) {
            if (!record.contains(entry.first) && stillOurs(entry)) record.insert(entry);
        }
    } else {
        std::unordered_set<std::string_view> missing;
        for (const std::string_view origin : kPiconFolders) {
            bool concerned = false;
            for (const auto& entry : old) {
                concerned =
                    concerned || (entry.second.origin == origin &&
                                  !produced.contains(entry.first) && !kept.contains(entry.first));
            }
            if (!concerned || FolderListing(PathFromText(WorkingFolderPath(base, origin))).Opened())
                continue;
            missing.insert(origin);
            result.missingFolders.emplace_back(origin);
        }
        for (const auto& entry : old) {
            if (missing.contains(entry.second.origin) && !produced.contains(entry.first) &&
                stillOurs(entry)) {
                kept.insert(entry.first);
                record.insert(entry);
            }
        }
        FolderTidying tidying = TidyOutputFolder(folder, produced, kept, old);
        result.removed = std::move(tidying.removed);
        result.foreign = std::move(tidying.foreign);
        for (auto& [name, reason] : tidying.notRemoved) {
            result.notRemoved.push_back({PathText(folder / PathFromText(name)), reason});
            record[name] = old.at(name);  // still there, still the program's
        }
    }
    if (record.empty() && old.empty() && !keeping.reading.exists) return;  // nothing to remember
    if (const std::error_code error = WriteExportRecord(keeping.path, folder, record)) {
        result.recordFailure = keeping.path + ": " + FileReason(error);
    }
}

// Every file the export sets out to write, one per receiver file, with the channels whose
// picon goes there; the names whose earlier file stays though no picon is written now (a picon
// not in a picture format, a file of to_Korvex/ a hand pick uses as its picon).
struct ExportPlan {
    std::vector<Target> targets;
    std::unordered_set<std::string> kept;
};

ExportPlan PlanTargets(const ParseTables& tables, const fs::path& folder, ExportResult& result) {
    ExportPlan plan;
    // The folder each picon came from, by the prefix the scan gives its paths.
    std::vector<std::pair<std::string, std::string_view>> origins;
    for (const std::string_view origin : kPiconFolders) {
        std::error_code error;
        const fs::path resolved =
            fs::canonical(PathFromText(WorkingFolderPath(tables.BaseDir, origin)), error);
        if (!error) origins.emplace_back(PathText(resolved / ""), origin);
    }
    auto originOf = [&origins](const std::string& source) -> std::string_view {
        for (const auto& [prefix, origin] : origins) {
            if (source.starts_with(prefix)) return origin;
        }
        return {};
    };
    const std::string output = FolderIdentity(folder);
    std::unordered_map<const TReceiverFile*, size_t> targetOfFile;  // file -> its target
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) {
        const TChanel& channel = tables.ChanelList[i];
        if (!channel.HasPicon) continue;
        const TReceiverFile* file = ReceiverFileOf(tables, i);
        if (!file) {  // without a transponder there is no Spark name
            result.withoutTransponder.push_back(channel.Name);
            continue;
        }
        // Only a hand pick can take its picon from the output folder itself.
        if (channel.How.Rule == PiconRule::Hand &&
            FolderIdentity(PathFromText(channel.PiconFile).parent_path()) == output) {
            plan.kept.insert(std::string(LeafName(channel.PiconFile)));
        }
        // The extension decides what is a picon; the file's content, how it is read.
        if (PictureFormatOf(channel.PiconFile) == PictureFormat::Other) {
            result.unsupported.push_back({channel.PiconFile, LowerExtension(channel.PiconFile)});
            plan.kept.insert(file->SparkName);
            continue;
        }
        auto [it, added] = targetOfFile.try_emplace(file, plan.targets.size());
        if (added)
            plan.targets.push_back({file->SparkName, PathText(folder / file->SparkName), {}});
        plan.targets[it->second].candidates.push_back({i, channel.PiconFile,
                                                       channel.How.Rule == PiconRule::Hand,
                                                       originOf(channel.PiconFile)});
    }
    for (const TReceiverFile& file : ReceiverFilesOf(tables).Files) {
        if (file.Conflict) {
            result.choicesConflicts.push_back(
                {file.SparkName, file.Conflict->Line, file.Conflict->PiconFile});
        }
    }
    return plan;
}

// Whether `inner` is `outer` or lies in it, both as FolderIdentity gives them.
bool WithinFolder(const std::string& inner, const std::string& outer) {
    const char separator = static_cast<char>(fs::path::preferred_separator);
    return inner == outer || (inner.starts_with(outer) &&
                              (outer.ends_with(separator) || inner[outer.size()] == separator));
}

// Why the output folder must not take the pictures, through its links: it is a picon folder or
// the receiver's exports, or lies in one, or holds the working folder. Empty when it may.
std::string RefusalOf(const std::string& base, const fs::path& folder) {
    const std::string output = FolderIdentity(folder);
    for (const std::string_view kept :
         {kE2PiconFolder, kSparkPiconFolder, kNamePiconFolder, kExportsFolder}) {
        if (WithinFolder(output, FolderIdentity(PathFromText(WorkingFolderPath(base, kept))))) {
            return "Папка \"" + PathText(folder) + "\" — это папка \"" + std::string(kept) +
                   "\" или лежит в ней.";
        }
    }
    if (WithinFolder(FolderIdentity(PathFromText(base)), output)) {
        return "Папка \"" + PathText(folder) + "\" — это рабочая папка или лежит выше неё.";
    }
    return {};
}

// The record of the output folder, taken over from the same folder's old path when it has none
// yet, and the journal open at its end.
void OpenRecord(const std::string& stateFolder, const fs::path& folder, bool writing,
                RecordKeeping& keeping, ExportResult& result) {
    if (keeping.path.empty()) return;
    keeping.reading = ReadExportRecord(keeping.path, folder);
    if (keeping.reading.error) {
        result.recordUnreadable = keeping.path + ": " + FileReason(keeping.reading.error);
        keeping.reading.current = false;  // written afresh, in place of what is there
    }
    std::optional<MovedRecord> moved;
    if (!keeping.reading.exists) {
        moved = FindMovedRecord(stateFolder, keeping.path, folder);
        if (moved) keeping.reading.record = std::move(moved->record);
    }
    if (writing)
        keeping.journal.emplace(keeping.path, folder, keeping.reading, keeping.reading.record);
    if (moved && moved->folderGone && (writing || !keeping.reading.record.empty())) {
        std::error_code ignored;
        fs::remove(PathFromText(moved->recordPath), ignored);
    }
}

// The workers: each takes the next file in turn, while progress and cancelling stay on the
// calling thread. Gives how many files were done; `cancel` tells whether it was cut short.
size_t RunWorkers(const std::vector<Target>& targets, const ExportOptions& options,
                  const ExportProgressFn& progress, RecordKeeping& keeping,
                  std::vector<Outcome>& outcomes, std::atomic<bool>& cancel) {
    std::atomic<size_t> next{0};
    const int threads = ThreadCount(options, targets.size());
    const int total = static_cast<int>(targets.size());
    size_t done = 0;

    if (threads == 1) {
        SparkPictureMaker maker;
        while (!cancel && next < targets.size()) {
            const size_t i = next++;
            outcomes[i] = ExportTarget(targets[i], options.look, maker, keeping);
            ++done;
            if (progress && !progress(static_cast<int>(done), total)) cancel = true;
        }
        return done;
    }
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
                outcomes[i] = ExportTarget(targets[i], options.look, maker, keeping);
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
        // Fewer threads than asked for (the system's limit, or no memory for another one):
        // those that started share the work.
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
    return done;
}

// The outcomes into the result: the count, the failures in channel order (a damaged picon
// shared by several channels listed once) and the light logos put on black.
void GatherOutcomes(const std::vector<Target>& targets, std::vector<Outcome>& outcomes,
                    ExportResult& result) {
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
    std::sort(onBlack.begin(), onBlack.end(),
              [](const Candidate* a, const Candidate* b) { return a->channel < b->channel; });
    std::unordered_set<std::string> onBlackListed;
    for (const Candidate* candidate : onBlack) {
        if (onBlackListed.insert(candidate->source).second)
            result.lightOnBlack.push_back(candidate->source);
    }
    std::stable_sort(
        failures.begin(), failures.end(),
        [](const NumberedFailure& a, const NumberedFailure& b) { return a.channel < b.channel; });
    std::unordered_set<std::string> listed;
    for (NumberedFailure& failure : failures) {
        if (listed.insert(failure.failure.path).second)
            result.failures.push_back(std::move(failure.failure));
    }
}

}  // namespace

ExportResult RunSparkExport(const ParseTables& tables, const ExportOptions& options,
                            const ExportProgressFn& progress, const std::string& stateFolder) {
    ExportResult result;
    const std::string& base = tables.BaseDir;
    const fs::path folder = PathFromText(WorkingFolderPath(base, kOutputFolder));
    ExportPlan plan = PlanTargets(tables, folder, result);
    const std::vector<Target>& targets = plan.targets;
    result.total = static_cast<int>(targets.size());

    result.refused = RefusalOf(base, folder);
    if (!result.refused.empty()) return result;
    std::error_code error;
    if (targets.empty()) {
        // Nothing to write, but what earlier exports wrote goes all the same.
        if (!fs::is_directory(folder, error)) return result;
    } else {
        fs::create_directories(folder, error);
        if (!error && !fs::is_directory(folder, error) && !error) {
            error = std::make_error_code(std::errc::not_a_directory);
        }
        if (error) {
            result.folderFailed = true;
            result.failures.push_back({PathText(folder), FileReason(error)});
            return result;
        }
    }

    // One export at a time in a folder: another one's files are neither stale nor foreign.
    const std::string folderText = PathText(folder);
    const FolderLock lock(folderText,
                          [&] { return options.waiting ? options.waiting(folderText) : true; });
    if (lock.error() == std::errc::operation_canceled) {
        result.cancelled = true;
        return result;
    }
    if (lock.error()) {
        result.folderFailed = true;
        result.failures.push_back({folderText, FileReason(lock.error())});
        return result;
    }
    RemoveLeftoverTemporaries(folder);

    RecordKeeping keeping;
    keeping.path =
        ExportRecordPath(stateFolder.empty() ? ProgramStateFolder() : stateFolder, folder);
    OpenRecord(stateFolder.empty() ? ProgramStateFolder() : stateFolder, folder, !targets.empty(),
               keeping, result);

    std::vector<Outcome> outcomes(targets.size());
    std::atomic<bool> cancel{false};
    const size_t done = RunWorkers(targets, options, progress, keeping, outcomes, cancel);
    result.cancelled = cancel && done < targets.size();
    GatherOutcomes(targets, outcomes, result);
    TidyAfterExport(base, folder, keeping, targets, std::move(plan.kept), outcomes, result);
    return result;
}

bool ExportSucceeded(const ExportResult& result) {
    return !result.cancelled && !result.folderFailed && result.refused.empty() &&
           result.failures.empty() && result.unsupported.empty() && result.notRemoved.empty() &&
           result.written == result.total;
}

}  // namespace picon

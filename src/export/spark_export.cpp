#include "export/spark_export.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "export/spark_picture.h"
#include "fileio/path_text.h"
#include "fileio/whole_file.h"
#include "picons/picon_names.h"

namespace picon {

namespace {

namespace fs = std::filesystem;

struct Candidate {
    size_t channel;  // index in ChanelList, for the order of the failure list
    std::string source;
};

// One file of to_Korvex/ and the channels whose picon goes there, in table order.
struct Target {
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
                if (maker.LightOnBlack()) {
                    outcome.lightOnBlack = static_cast<size_t>(it - target.candidates.rbegin());
                }
            }
        } catch (const std::exception& error) {
            // A picon that fails is skipped and listed; the export goes on with the rest.
            outcome.failures.push_back({it->channel, {it->source, error.what()}});
        }
    }
    return outcome;
}

int ThreadCount(const ExportOptions& options, size_t jobs) {
    int threads = options.threads;
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return static_cast<int>(
        std::min<size_t>(static_cast<size_t>(threads), std::max<size_t>(jobs, 1)));
}

}  // namespace

ExportResult RunSparkExport(const ParseTables& tables, const ExportOptions& options,
                            const ExportProgressFn& progress) {
    ExportResult result;
    const fs::path folder = PathFromText(tables.BaseDir) / "to_Korvex";

    std::vector<Target> targets;
    std::unordered_map<std::string, size_t> targetIndex;
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) {
        const TChanel& channel = tables.ChanelList[i];
        if (!channel.HasPicon) continue;
        const int32_t tp = tables.FindTp(channel.SatKey, channel.TpKey);
        if (tp < 0) continue;  // without a transponder there is no Spark name
        // The extension decides what is a picon; the file's content, how it is read.
        if (PictureFormatOf(channel.PiconFile) == PictureFormat::Other) {
            result.unsupported.push_back({channel.PiconFile, LowerExtension(channel.PiconFile)});
            continue;
        }
        const std::string path =
            PathText(folder / BuildSparkPiconName(channel, tables.TpList[static_cast<size_t>(tp)]));
        auto [it, added] = targetIndex.try_emplace(path, targets.size());
        if (added) targets.push_back({path, {}});
        targets[it->second].candidates.push_back({i, channel.PiconFile});
    }
    result.total = static_cast<int>(targets.size());
    if (targets.empty()) return result;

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
        auto work = [&] {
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
            std::lock_guard lock(mutex);
            --running;
            changed.notify_one();
        };
        std::vector<std::thread> workers;
        try {
            for (int t = 0; t < threads; ++t) workers.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer threads than asked for: those that started share the work.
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
           result.unsupported.empty() && result.written == result.total;
}

}  // namespace picon

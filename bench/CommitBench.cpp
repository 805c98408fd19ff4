// Saves that take the commit lock: a run's page and an explorer save, each replacing the page at
// its name with a check on what stands there, as the windows make them.
//
// "Commit/Page/<width>x<height>/<where>/<lock>": a Smart Text page of the photo's top-left corner
// written to a file over the page there, with the check the converter's window makes where the
// page takes its name. "Commit/ExplorerSave/<width>x<height>/<where>/<lock>": the explorer's save
// of a title into the converter's page of that picture. <lock> is the lock the check and the
// rename are made under: "UserLock", the user's lock file in a private folder (here one in
// /dev/shm, as the runtime folder is a memory file system); "NoLock", none, the least a save can
// cost; the code before it took "FolderLock", an flock on the page's folder.
//
// Files go to /dev/shm and to TESSARYN_BENCH_DIR (default: the folder of the program).

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <utility>

#include "BenchFolder.h"
#include "PhotoPicture.h"
#include "engine/MosaicOptions.h"
#include "engine/MosaicRun.h"
#include "explorer/MosaicScan.h"
#include "explorer/PageReader.h"
#include "explorer/PageRewriter.h"
#include "platform/AtomicFile.h"
#include "platform/Blit.h"
#include "platform/DefaultRandom.h"
#include "platform/Picture.h"
#include "platform/Text.h"
#include "platform/qt/SystemClock.h"
#if __has_include("platform/CommitLock.h")
#include "platform/CommitLock.h"
#define TESS_BENCH_USER_LOCK 1
#endif

namespace {

using namespace tess;

MosaicOptions pageOptions() {
    MosaicOptions options;
    options.Mode = 6;
    options.FontSize = 0;
    options.Title = "Image From /home/ann/photo.jpg";
    options.Priority = RunPriority::High;
    return options;
}

const Picture& corner(int size) {
    static std::optional<Picture> made;
    if (!made || made->width() != size) {
        made.emplace(size, size);
        bitBlt(*made, 0, 0, size, size, bench::photoPicture(), 0, 0, RasterOp::SrcCopy);
    }
    return *made;
}

// A folder of the benchmark's own in `where`, as a QTemporaryDir template: the folder is removed
// with everything in it at the end.
QString folderTemplate(const std::string& where) {
    return QString::fromStdString(where + "/tessaryn-bench-commit-XXXXXX");
}

// While it lives, commits lock in a private folder of the benchmark's, or take no lock.
class LockSetting {
  public:
#ifdef TESS_BENCH_USER_LOCK
    explicit LockSetting(bool userLock) : locks_(folderTemplate("/dev/shm")) {
        CommitLock::configure(userLock ? locks_.path().toStdString() : std::string());
    }
    ~LockSetting() {
        CommitLock::configure(std::string());
    }
#else
    explicit LockSetting(bool) {}
#endif
    LockSetting(const LockSetting&) = delete;
    LockSetting& operator=(const LockSetting&) = delete;

  private:
#ifdef TESS_BENCH_USER_LOCK
    QTemporaryDir locks_;
#endif
};

// The check the converter's window makes where its page takes the name: any file there is its own
// claim or the page of the run before, so the page replaces it.
AtomicFile::Verdict replaceOwn(int, const struct stat*) {
    return {};
}

void Page(benchmark::State& state, int size, const std::string& where, bool userLock) {
    const QTemporaryDir folder(folderTemplate(where));
    const LockSetting lock(userLock);
    const std::string path = joinPath(folder.path().toStdString(), "Image1.html");
    const MosaicOptions options = pageOptions();
    qt::SystemClock clock;
    DefaultRandom random;
    NoHooks hooks;
    MosaicTarget target = MosaicTarget::file(path);
    target.setCommitCheck(replaceOwn);
    for (auto _ : state) {
        if (!runMosaic(corner(size), options, target, RunServices{clock, random}, hooks)) {
            state.SkipWithError(("cannot write the page in " + where).c_str());
            return;
        }
    }
}

void ExplorerSave(benchmark::State& state, int size, const std::string& where, bool userLock) {
    const QTemporaryDir folder(folderTemplate(where));
    const LockSetting lock(userLock);
    const std::string path = joinPath(folder.path().toStdString(), "Image1.html");
    qt::SystemClock clock;
    DefaultRandom random;
    NoHooks hooks;
    Result<std::string> page = Error{errc::Generic, "not written"};
    if (runMosaic(corner(size), pageOptions(), MosaicTarget::file(path), RunServices{clock, random},
                  hooks)) {
        page = readFileBytes(path);
    }
    std::optional<explorer::MosaicRow> row;
    if (page) {
        row = explorer::rowFromHead(std::string_view(*page).substr(0, explorer::kHeadBytes),
                                    page->size(), "Image1.html");
    }
    if (!row) {
        state.SkipWithError(("cannot write the page in " + where).c_str());
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        row->title = flip ? "A new title" : "Image From /home/ann/photo.jpg";
        row->markChanged();
        Result<explorer::SaveReport> saved = explorer::saveRow(path, *row);
        if (!saved || !saved->written) {
            state.SkipWithError("the save did not take the edit");
            return;
        }
    }
}

const bool registered = [] {
    const std::pair<const char*, std::string> places[] = {{"ShmFile", "/dev/shm"},
                                                          {"DiskFile", bench::benchFolder()}};
#ifdef TESS_BENCH_USER_LOCK
    const std::pair<const char*, bool> locks[] = {{"UserLock", true}, {"NoLock", false}};
#else
    const std::pair<const char*, bool> locks[] = {{"FolderLock", false}};
#endif
    for (const int size : {100, 1000}) {
        const std::string picture = std::to_string(size) + "x" + std::to_string(size);
        for (const auto& [place, where] : places) {
            for (const auto& [lockName, userLock] : locks) {
                const std::string tail = picture + "/" + place + "/" + lockName;
                benchmark::RegisterBenchmark(("Commit/Page/" + tail).c_str(), Page, size, where,
                                             userLock)
                    ->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark(("Commit/ExplorerSave/" + tail).c_str(), ExplorerSave,
                                             size, where, userLock)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    return true;
}();

}  // namespace

// The page name a main window proposes ("Claims/Propose/<pages>"), which first sweeps the claims
// that converters killed during a run left, and that sweep alone ("Claims/Sweep/<pages>"): a
// Mosaics folder on disk (TESSARYN_BENCH_DIR, or the benchmark program's folder) with that many
// pages, each with its bytes, beside an old empty page of the user's. "abandoned:1" leaves one old
// claim of a killed run there before each proposal or sweep, which the sweep removes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "BenchFolder.h"
#include "platform/AbandonedFiles.h"
#include "shell/FileListBox.h"
#include "shell/OutputProposal.h"

namespace {

using namespace tess;

// Sets the file's times to longer ago than a claim may be left alone.
bool makeOld(const std::string& path) {
    const timespec then{std::time(nullptr) - AbandonedFiles::kAfterSeconds - 60, 0};
    const timespec times[2] = {then, then};
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

class MosaicsFolder {
  public:
    explicit MosaicsFolder(int pages)
        : root_(QString::fromStdString(bench::benchFolder() + "/claims-XXXXXX")) {
        ::mkdir(mosaics().c_str(), 0755);
        for (int page = 1; page <= pages; ++page) {
            std::ofstream(mosaics() + "/Image" + std::to_string(page) + ".html")
                << "<html><head><title>Page</title></head><body>" << page << "</body></html>";
        }
        const std::string empty = mosaics() + "/Image" + std::to_string(pages + 1) + ".html";
        std::ofstream{empty};
        makeOld(empty);
        claim_ = mosaics() + "/Image" + std::to_string(pages + 2) + ".html";
    }

    std::string data() const { return root_.path().toStdString(); }
    std::string mosaics() const { return data() + "/Mosaics"; }

    // Leaves the claim of a run killed long ago; false where no file can carry the claim's mark.
    bool leaveClaim() const {
        const int fd = ::open(claim_.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            return false;
        }
        const bool marked = AbandonedFiles::markClaim(fd);
        ::close(fd);
        return marked && makeOld(claim_);
    }
    bool claimLeft() const {
        struct stat st {};
        return ::lstat(claim_.c_str(), &st) == 0;
    }

  private:
    QTemporaryDir root_;
    std::string claim_;
};

MosaicsFolder& folderOf(int pages) {
    static std::map<int, std::unique_ptr<MosaicsFolder>> folders;
    auto& folder = folders[pages];
    if (!folder) {
        folder = std::make_unique<MosaicsFolder>(pages);
    }
    return *folder;
}

// Runs `act` on the folder of state.range(0) pages, with a claim a killed run left where
// state.range(1) is 1.
template <class Act>
void onFolder(benchmark::State& state, Act act) {
    const MosaicsFolder& folder = folderOf(static_cast<int>(state.range(0)));
    const bool abandoned = state.range(1) != 0;
    for (auto _ : state) {
        if (abandoned) {
            state.PauseTiming();
            if (!folder.leaveClaim()) {
                state.SkipWithError("the folder keeps no user extended attributes");
                break;
            }
            state.ResumeTiming();
        }
        act(folder);
        if (abandoned && folder.claimLeft()) {
            state.SkipWithError("the claim was not removed");
            break;
        }
    }
}

void Propose(benchmark::State& state) {
    onFolder(state, [](const MosaicsFolder& folder) {
        FileListBox list;
        benchmark::DoNotOptimize(proposeOutputPath(list, folder.data()));
    });
}

void Sweep(benchmark::State& state) {
    onFolder(state, [](const MosaicsFolder& folder) {
        AbandonedFiles::removeClaims(folder.mosaics(), [](std::string_view name) {
            return name.starts_with("Image") && name.ends_with(".html");
        });
    });
}

// At 1,000 and 10,000 pages, without and with a claim a killed run left.
void inEachFolder(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"pages", "abandoned"})
        ->ArgsProduct({{1000, 10000}, {0, 1}})
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
}

BENCHMARK(Propose)->Name("Claims/Propose")->Apply(inEachFolder);
BENCHMARK(Sweep)->Name("Claims/Sweep")->Apply(inEachFolder);

}  // namespace

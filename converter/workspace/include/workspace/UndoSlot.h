#pragma once

#include <string>

namespace tess {

// The undo pair of one running converter. Slot 1 is "~tesundo.dat" with "~tesundo2.dat", slot n
// above it "~tesundo.n.dat" with "~tesundo2.n.dat". A converter holds its slot by a lock on the
// slot's lock file beside the pair ("~tesundo.lck", "~tesundo.n.lck"), which the system drops when
// the process ends, however it ends: a pair whose lock nobody holds was left by a run that ended
// abnormally, and the next converter to take the slot can undo into it.
class UndoSlot {
  public:
    // Slots tried before a converter goes without undo.
    static constexpr int kMostSlots = 64;

    // Takes the lowest slot in `folder` that nobody holds. Where none can be taken (no folder,
    // every slot held, nothing lockable) the slot is not held() and there is no undo.
    static UndoSlot take(const std::string& folder);

    UndoSlot() = default;
    UndoSlot(UndoSlot&& other) noexcept;
    UndoSlot& operator=(UndoSlot&& other) noexcept;
    UndoSlot(const UndoSlot&) = delete;
    UndoSlot& operator=(const UndoSlot&) = delete;
    // Gives the slot up: its lock file goes, the pair stays for whoever takes the slot next.
    ~UndoSlot();

    bool held() const { return fd_ >= 0; }
    // 1, 2, ...; 0 when not held.
    int number() const { return number_; }

    static std::string undoName(int slot);
    static std::string swapName(int slot);
    static std::string lockName(int slot);

  private:
    void release();

    std::string lockPath_;
    int fd_ = -1;
    int number_ = 0;
};

}  // namespace tess

// Start-up recovery of the save folder: what a write, a rotation or a swap cut off by a crash
// left behind is put right before any save is read, and the staged and parked names of a
// rotation are cleared before its page's next save. Above the save folder's names and moves,
// below the save operations.
#pragma once

namespace screens {

// Parked files go back, the temporaries of writes that were cut off are removed, a rotation
// whose new save was staged is finished, and what stands in a save's place without being a
// regular file is reported (it is never used). A file at one of the engine's staged or parked
// names that start-up will not use is moved aside, so that it blocks no later save. Everything
// moved or removed is named on stderr. Run once at start-up, after the global save is read and
// the script archives are open (a staged save must pass the check a load makes), and before any
// slot is read.
void RecoverSaveFolder();

// A rotation of the page beginning at `first` that was cut off is finished from where it
// stopped, so the newest save is never dropped: its staged save takes the first slot, and the
// oldest that a full page parked goes once the rotation is done. Any other file at the staged
// or the parked name is moved aside. False when a file stays at either name, so that no
// rotation can run: a staged save that could not be placed (it and the parked oldest are kept
// for the next try), or a file that could not be moved aside.
bool FinishCutRotation(int first);

}  // namespace screens

// Start-up recovery of the save folder: what a write, a rotation or a swap cut off by a crash
// left behind is put right before any save is read. Above the save folder's names and moves,
// below the save operations.
#pragma once

namespace screens {

// Parked files go back, the temporaries of writes that were cut off are removed, a rotation
// whose new save was staged is finished, and what stands in a save's place without being a
// regular file is reported (it is never used). Run once at start-up, after the global save is
// read and the script archives are open (a staged save must pass the check a load makes), and
// before any slot is read.
void RecoverSaveFolder();

// A rotation of the page beginning at `first` that was cut off is finished from where it
// stopped, so the newest save is never dropped: its staged save takes the first slot, and the
// oldest that a full page parked goes once the rotation is done. A staged file that is no save
// of this game moves nothing. False when the staged save could not be placed: it and the parked
// oldest are kept for the next try.
bool FinishCutRotation(int first);

}  // namespace screens

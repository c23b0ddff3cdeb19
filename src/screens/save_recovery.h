// Start-up recovery of the save folder: what a write, a rotation or a swap cut off by a crash
// left behind is put right before any save is read.
#pragma once

namespace screens {

// Parked files go back, the temporaries of writes that were cut off are removed, a rotation
// whose new save was staged is finished, and what stands in a save's place without being a
// regular file is reported (it is never used). Run once at start-up, after the global save is
// read and the script archives are open (a staged save must pass the check a load makes), and
// before any slot is read.
void RecoverSaveFolder();

}  // namespace screens

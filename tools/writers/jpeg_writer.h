// JPEG pictures for tests, benchmarks and the test game, made with libjpeg-turbo; and hand-made
// progressive pictures and edits of the scan sequence for the decoder's limits.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace writers {

struct JpegOptions {
  int quality = 85;
  bool progressive = false;
  bool grayscale = false;  // one component; otherwise 4:2:0 colour
};

// A JPEG of width × height B, G, R, A pixels (alpha ignored); empty on failure.
std::vector<uint8_t> EncodeJpeg(std::span<const uint8_t> bgra, int width, int height,
                                const JpegOptions& options);
// A baseline colour JPEG of the given quality.
std::vector<uint8_t> EncodeJpeg(std::span<const uint8_t> bgra, int width, int height,
                                int quality = 85);

// A JPEG of width × height C, M, Y, K pixels as photo tools write them: inverted (255 is no
// ink), stored as YCCK with Adobe's marker; empty on failure.
std::vector<uint8_t> EncodeCmykJpeg(std::span<const uint8_t> cmyk, int width, int height,
                                    int quality = 95);

// The same JPEG with its frame header claiming width × height; the scans are left as they are.
std::vector<uint8_t> SetJpegFrameSize(std::vector<uint8_t> jpeg, int width, int height);

// The same JPEG with its last scan written `times` times in all (a refinement scan repeated
// is a corrupt progression).
std::vector<uint8_t> RepeatLastJpegScan(const std::vector<uint8_t>& jpeg, int times);

// The number of scans (SOS segments) of a JPEG.
int CountJpegScans(const std::vector<uint8_t>& jpeg);

// A mid-grey progressive greyscale JPEG with a correct but long progression: the DC scan, then
// for each of the first `coefficients` AC coefficients (1 to 63) a first scan at the lowest
// precision and 13 refinement scans, 1 + 14 × coefficients scans in all.
std::vector<uint8_t> FlatGreyProgressiveJpeg(int width, int height, int coefficients);

}  // namespace writers

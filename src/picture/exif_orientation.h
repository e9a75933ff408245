#pragma once

#include <QString>

#include <cstddef>

// The EXIF Orientation of a JPEG file: how the stored rows must be turned to show the picture
// upright (1 as stored, 2 mirrored left to right, 3 turned half round, 4 mirrored top to bottom,
// 5 mirrored along the main diagonal, 6 turned a quarter clockwise, 7 mirrored along the other
// diagonal, 8 turned a quarter anticlockwise). Phones store every upright photo as 6 or 8.
// Only the markers before the picture data are read, each at most 64 KB; a file without the
// tag, or with a damaged or odd one, answers 1, so a bad tag never keeps a picture out.
int jpegExifOrientation(const QString& path);

// The same for the bytes of an APP1 segment after its length (starting "Exif\0\0").
int exifOrientationOfSegment(const unsigned char* data, std::size_t size);

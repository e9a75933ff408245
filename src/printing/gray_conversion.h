#pragma once

class QImage;

// Turns a picture into shades of grey in place: it becomes 24 bits a pixel, and every pixel
// gets (red + green + blue) / 3 in all three channels.
void convertToGray(QImage& image);

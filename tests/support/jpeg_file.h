#pragma once

#include <QImage>
#include <cstddef>
#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <functional>
#include <jpeglib.h>
#include <ostream>
#include <string>
#include <vector>

// JPEG files the tests make themselves, through libjpeg's own compressor, so pictures are read
// as a user's files are made. Targets that include this link JPEG::JPEG.

enum class JpegKind {
    Rgb444,         // no chroma subsampling
    Rgb422,         // chroma halved across
    Rgb420,         // chroma halved both ways, the usual camera kind
    Rgb440,         // chroma halved down
    Progressive420, // progressive scans
    Gray,           // one component
    AdobeCmyk,      // four components, inverted as Adobe's writers store them
    AdobeYcck,
};

inline void PrintTo(JpegKind kind, std::ostream* out) {
    switch (kind) {
    case JpegKind::Rgb444:
        *out << "Rgb444";
        break;
    case JpegKind::Rgb422:
        *out << "Rgb422";
        break;
    case JpegKind::Rgb420:
        *out << "Rgb420";
        break;
    case JpegKind::Rgb440:
        *out << "Rgb440";
        break;
    case JpegKind::Progressive420:
        *out << "Progressive420";
        break;
    case JpegKind::Gray:
        *out << "Gray";
        break;
    case JpegKind::AdobeCmyk:
        *out << "AdobeCmyk";
        break;
    case JpegKind::AdobeYcck:
        *out << "AdobeYcck";
        break;
    }
}

// The JPEG file bytes of the picture (for Gray the red channel is taken; for the CMYK kinds the
// stored inks are red, green, blue and 255, which decode back to the picture's colours).
// tune, when given, changes the compressor's settings last (a scan script, arithmetic coding).
inline std::string encodeJpeg(const QImage& picture, JpegKind kind = JpegKind::Rgb420,
                              int quality = 92,
                              const std::function<void(jpeg_compress_struct&)>& tune = {}) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);

    info.image_width = static_cast<JDIMENSION>(picture.width());
    info.image_height = static_cast<JDIMENSION>(picture.height());
    const bool cmyk = kind == JpegKind::AdobeCmyk || kind == JpegKind::AdobeYcck;
    if (kind == JpegKind::Gray) {
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
    } else if (cmyk) {
        info.input_components = 4;
        info.in_color_space = JCS_CMYK;
    } else {
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
    }
    jpeg_set_defaults(&info);
    if (kind == JpegKind::AdobeYcck)
        jpeg_set_colorspace(&info, JCS_YCCK);
    jpeg_set_quality(&info, quality, TRUE);
    const auto sampling = [&](int h, int v) {
        info.comp_info[0].h_samp_factor = h;
        info.comp_info[0].v_samp_factor = v;
    };
    switch (kind) {
    case JpegKind::Rgb444:
        sampling(1, 1);
        break;
    case JpegKind::Rgb422:
        sampling(2, 1);
        break;
    case JpegKind::Rgb440:
        sampling(1, 2);
        break;
    case JpegKind::Progressive420:
        jpeg_simple_progression(&info);
        sampling(2, 2);
        break;
    default: // libjpeg's defaults are 4:2:0
        break;
    }
    if (tune)
        tune(info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(picture.width()) *
                                   static_cast<std::size_t>(info.input_components));
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            unsigned char* p = row.data() + static_cast<std::size_t>(x * info.input_components);
            if (kind == JpegKind::Gray) {
                p[0] = static_cast<unsigned char>(qRed(c));
            } else {
                p[0] = static_cast<unsigned char>(qRed(c));
                p[1] = static_cast<unsigned char>(qGreen(c));
                p[2] = static_cast<unsigned char>(qBlue(c));
                if (cmyk)
                    p[3] = 255;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

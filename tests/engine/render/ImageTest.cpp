// Image decode and save, and the texture cache built on it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/TextureCache.h"

namespace {

using gx::Color4;

// The squares are 2 x 2 pixels, so pixel (0, 0) is red and pixel (2, 1) is blue: 2/2 + 1/2 = 1, an
// odd sum. Tests that probe single pixels rely on this layout.
gx::Image checkerWithAlpha() {
    // 8 x 4: opaque red and half-transparent blue squares.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool red = ((x / 2) + (y / 2)) % 2 == 0;
            const uint8_t px[4] = {static_cast<uint8_t>(red ? 255 : 0), 0, static_cast<uint8_t>(red ? 0 : 255),
                                   static_cast<uint8_t>(red ? 255 : 128)};
            pixels.insert(pixels.end(), px, px + 4);
        }
    gx::Image image;
    image.initWithRGBA(pixels, 8, 4);
    return image;
}

// A valid RGBA PNG of that size, all transparent black: tiny when encoded however large it is.
std::string blankPng(uint32_t width, uint32_t height) {
    // PNG stores its integers with the most significant byte first, whatever the machine's own
    // order: 64 becomes 00 00 00 40.
    auto bigEndian = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // A PNG chunk is length, type, body and checksum. The length counts the body alone, while the
    // CRC covers type and body together, hence `typed`.
    auto chunk = [&](const std::string& type, const std::string& body) {
        const std::string typed = type + body;
        const auto crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
        return bigEndian(static_cast<uint32_t>(body.size())) + typed + bigEndian(crc);
    };
    // The explicit length of 5 is needed because the literal holds zero bytes, at which a plain
    // conversion to std::string would stop. Two 4-byte sizes and these 5 bytes make the 13 that a
    // PNG header must have.
    const std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
    // Zeroed fields leave the allocator pointers null, which tells zlib to use its own.
    z_stream zs{};
    deflateInit(&zs, 1);
    // Each PNG row begins with one filter byte, 0 for none, followed by 4 bytes a pixel. The same
    // zero row serves for the whole picture, so a large image never exists in memory here.
    const std::vector<uint8_t> row(1 + static_cast<size_t>(width) * 4, 0);
    std::string idat;
    std::vector<uint8_t> out(1 << 16);
    // The loop makes one pass more than there are rows. That last pass feeds no input and asks for
    // Z_FINISH, which writes out what zlib still holds and ends the stream.
    for (uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        zs.next_in = const_cast<Bytef*>(row.data());
        zs.avail_in = last ? 0 : static_cast<uInt>(row.size());
        // A full output buffer may mean that more is waiting, so deflate is called again until it
        // leaves some room unused.
        do {
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(out.size());
            deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
            idat.append(reinterpret_cast<char*>(out.data()), out.size() - zs.avail_out);
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    // IEND has an empty body: its length is 0 and its checksum covers the type alone.
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", idat) + chunk("IEND", "");
}

using ImageTest = gxtest::RenderTest;

TEST_F(ImageTest, SavedPicturesReadBackByTheirFormat) {
    struct Case {
        const char* name;
        bool keepsAlpha;
        int tolerance;  // JPEG is lossy
    };
    // The file name's extension picks the format, and upper case must work as well. The PNG has to
    // come back with its alpha; the JPEGs cannot carry it.
    const Case cases[] = {{"out.png", true, 0}, {"out.jpg", false, 40}, {"OUT.JPEG", false, 40}};
    const gx::Image original = checkerWithAlpha();
    for (const Case& c : cases) {
        ASSERT_TRUE(original.saveToFile(file(c.name))) << c.name;
        gx::Image read;
        ASSERT_TRUE(read.initWithFile(file(c.name))) << c.name;
        ASSERT_EQ(read.getWidth(), 8);
        ASSERT_EQ(read.getHeight(), 4);
        const uint8_t* red = &read.getPixels()[0];
        // Row 1, column 2 is the first pixel of a blue square: byte (8 + 2) x 4 = 40.
        const uint8_t* blue = &read.getPixels()[(1 * 8 + 2) * 4];
        EXPECT_NEAR(red[0], 255, c.tolerance) << c.name;
        // PNG keeps the colour unmultiplied, so blue stays 255 beside an alpha of 128. For JPEG
        // the expected value is that of the pixel laid over black, 255 x 128 / 255 = 128, and it
        // reads back opaque.
        EXPECT_NEAR(blue[2], c.keepsAlpha ? 255 : 128, c.tolerance + 2) << c.name;
        EXPECT_EQ(blue[3], c.keepsAlpha ? 128 : 255) << c.name;
    }
}

TEST_F(ImageTest, SaveRefusesWhatItCannotWrite) {
    const gx::Image picture = checkerWithAlpha();
    // Three different refusals: an extension with no writer, a folder that does not exist, and an
    // image without pixels.
    EXPECT_FALSE(picture.saveToFile(file("out.bmp")));
    EXPECT_FALSE(picture.saveToFile(file("missing-folder/out.png")));
    EXPECT_FALSE(gx::Image().saveToFile(file("empty.png")));
    // A refused save must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(file("out.bmp")));
    EXPECT_FALSE(std::filesystem::exists(file("empty.png")));
}

TEST_F(ImageTest, DecodeFailsCleanlyOnBadInput) {
    const gx::Image picture = checkerWithAlpha();
    // A real encoded file is the source for the damaged cases, so the truncated one has a good
    // signature and header and fails later than plain text does.
    ASSERT_TRUE(picture.saveToFile(file("good.png")));
    std::string png;
    ASSERT_TRUE(gx::readWholeFile(file("good.png"), png));
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"text", "not a picture at all"},
        {"truncated PNG", png.substr(0, png.size() / 2)},
        {"PNG signature only", png.substr(0, 8)},
    };
    for (const Case& c : cases) {
        gx::Image image;
        EXPECT_FALSE(image.initWithData(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size())) << c.what;
        // A failed decode must leave the image empty, not holding the part that was read before
        // the error.
        EXPECT_TRUE(image.isEmpty()) << c.what;
    }
    gx::Image image;
    EXPECT_FALSE(image.initWithFile(file("nowhere.png")));
    // 2 x 2 RGBA pixels need 16 bytes; a buffer of 10 is refused instead of being read past its
    // end.
    EXPECT_FALSE(image.initWithRGBA(std::vector<uint8_t>(10), 2, 2));
}

TEST_F(ImageTest, APictureLargerThanTheLimitIsRefusedBeforeItIsDecoded) {
    // Both are valid PNG files of a few kilobytes; the second would decode to 64 MiB and more.
    const std::string small = blankPng(64, 32), large = blankPng(4097, 4096);
    gx::Image image;
    // The small picture comes from the same builder and must decode, so the refusal below is due
    // to size and not to a malformed file.
    EXPECT_TRUE(image.initWithData(reinterpret_cast<const uint8_t*>(small.data()), small.size()));
    EXPECT_EQ(image.getWidth(), 64);
    EXPECT_FALSE(image.initWithData(reinterpret_cast<const uint8_t*>(large.data()), large.size()));
    // The image held the 64 x 32 picture until now; the refusal clears it instead of leaving the
    // old pixels in place.
    EXPECT_TRUE(image.isEmpty());
}

TEST_F(ImageTest, CacheKeepsOneTexturePerFile) {
    gxtest::writeSolid(file("a.png"), 4, 2, {10, 20, 30, 255});
    gx::TextureCache& cache = gx::TextureCache::getInstance();
    gx::Texture* texture = cache.addImage("a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 4);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    EXPECT_EQ(texture->getContentSize(), gx::Size(4, 2));
    // The texture carries the full path, not the name it was asked for by, and both names lead to
    // the one entry.
    EXPECT_EQ(texture->getPath(), file("a.png"));
    // The same file by its full path is the same texture.
    EXPECT_EQ(cache.addImage(file("a.png")), texture);
    EXPECT_EQ(cache.getTextureForKey("a.png"), texture);
    // The count covers the whole shared cache, so this test needs it to be empty at the start.
    EXPECT_EQ(cache.getTextureCount(), 1u);
    // A cached full path is answered from the cache alone, without asking the disk.
    std::filesystem::remove(file("a.png"));
    EXPECT_EQ(cache.addImage(file("a.png")), texture);
    EXPECT_EQ(cache.getTextureForKey(file("a.png")), texture);
}

TEST_F(ImageTest, CacheRemoveAndReload) {
    gxtest::writeSolid(file("a.png"), 4, 2, {10, 20, 30, 255});
    gx::TextureCache& cache = gx::TextureCache::getInstance();
    // Our own reference keeps the texture alive after the cache drops it. It also keeps its
    // address from being reused, without which the comparison with `again` would prove nothing.
    gx::RefPtr<gx::Texture> held = cache.addImage("a.png");

    // Reload puts the file's new pixels into the same texture.
    gxtest::writeSolid(file("a.png"), 4, 2, {200, 0, 0, 255});
    // Taken after the file is rewritten but before the reload, so the rise below is caused by the
    // reload.
    const unsigned generation = held->getGeneration();
    cache.reloadTexture("a.png");
    // Reloading changes the texture in place: nodes holding the pointer see the new pixels without
    // asking the cache again.
    EXPECT_EQ(cache.addImage("a.png"), held.get());
    EXPECT_EQ(held->getPixels()[0], 200);
    EXPECT_GT(held->getGeneration(), generation);

    // Removing drops the cache's reference only; the next add decodes again.
    cache.removeTexture("a.png");
    EXPECT_EQ(cache.getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(held->getPixels()[0], 200);
    gx::Texture* again = cache.addImage("a.png");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, held.get());

    cache.removeAllTextures();
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

TEST_F(ImageTest, CacheReportsMissingAndUndecodableFilesOnce) {
    gxtest::writeText(file("broken.png"), "this is not a PNG");
    gx::TextureCache& cache = gx::TextureCache::getInstance();
    for (const char* name : {"missing.png", "broken.png"}) {
        // A fresh capture for each name, so the count of one line is for that single failed call.
        gx::LogCapture capture;
        EXPECT_EQ(cache.addImage(name), nullptr) << name;
        ASSERT_EQ(capture.lines().size(), 1u) << name;
        EXPECT_NE(capture.lines()[0].find("texture:"), std::string::npos);
    }
    // Failures are not stored as entries, so the cache is still empty after both.
    EXPECT_EQ(cache.getTextureCount(), 0u);

    // A failed reload keeps the old picture.
    gxtest::writeSolid(file("ok.png"), 2, 2, {1, 2, 3, 255});
    gx::Texture* texture = cache.addImage("ok.png");
    gxtest::writeText(file("ok.png"), "garbage now");
    gx::LogCapture capture;
    cache.reloadTexture("ok.png");
    EXPECT_EQ(capture.lines().size(), 1u);
    // The first pixel is still the 1 written before the file was spoiled, and the texture itself
    // is still valid.
    EXPECT_EQ(texture->getPixels()[0], 1);
}

// Preloading decodes on a worker, but what the cache then holds, and what it says about files
// that fail, are the same as for a plain addImage.
TEST_F(ImageTest, PreloadedPicturesAreTheSameAsLoadedOnes) {
    gxtest::writeSolid(file("a.png"), 4, 2, {10, 20, 30, 255});
    gxtest::writeSolid(file("b.png"), 2, 2, {40, 50, 60, 128});
    gxtest::writeText(file("broken.png"), "this is not a PNG");
    gx::TextureCache& cache = gx::TextureCache::getInstance();
    {
        gx::LogCapture capture;
        // The list mixes good, missing and undecodable files and names a.png twice. The call
        // itself logs nothing; a bad file is reported when addImage asks for it below.
        cache.preloadImages({"a.png", "missing.png", "broken.png", "b.png", "a.png"});
        EXPECT_TRUE(capture.lines().empty());
    }
    // Asked for at once: decoded here or taken from the worker, the same picture either way.
    gx::Texture* b = cache.addImage("b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getPixels()[3], 128);
    EXPECT_FALSE(b->isOpaque());
    // Decoded pictures enter the cache when addPreloadedImages is called, so the wait has to keep
    // calling it. 500 sleeps of 2 ms allow at least a second; the loop ends early once a.png and
    // b.png are both in.
    for (int wait = 0; wait < 500 && cache.getTextureCount() < 2; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        cache.addPreloadedImages();
    }
    // Two, not three or more: the repeated name shares one entry and the bad files get none.
    EXPECT_EQ(cache.getTextureCount(), 2u);
    gx::Texture* a = cache.getTextureForKey("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPixelsWide(), 4);
    EXPECT_EQ(a->getPixels()[0], 10);
    EXPECT_TRUE(a->isOpaque());
    EXPECT_EQ(cache.addImage("a.png"), a);
    // Having failed on the worker does not silence a file: addImage still returns null and logs
    // one line for it.
    for (const char* name : {"missing.png", "broken.png"}) {
        gx::LogCapture capture;
        EXPECT_EQ(cache.addImage(name), nullptr) << name;
        EXPECT_EQ(capture.lines().size(), 1u) << name;
    }
    // A file changed while it was being decoded is read again by a reload.
    cache.preloadImages({"c.png"});
    gxtest::writeSolid(file("c.png"), 2, 2, {1, 2, 3, 255});
    cache.preloadImages({"c.png"});
    // c.png was missing at the first preload, held 1, 2, 3 at the second and holds 7, 8, 9 now.
    // Whichever state the worker met, the reload has to end with 7.
    gxtest::writeSolid(file("c.png"), 2, 2, {7, 8, 9, 255});
    cache.reloadTexture("c.png");
    ASSERT_NE(cache.getTextureForKey("c.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("c.png")->getPixels()[0], 7);
}

// A list decodes no further ahead than the uploads allow: a picture over the limit waits until
// the one decoded before it has been uploaded and let go, then goes on by itself.
TEST_F(ImageTest, PreloadingWaitsForTheUploadsBeforeDecodingMore) {
    // Each one over the limit of pixels decoded ahead (4.8 MB).
    for (const char* name : {"a.png", "b.png", "c.png"}) gxtest::writeText(file(name), blankPng(1100, 1100));
    gx::TextureCache& cache = gx::TextureCache::getInstance();
    cache.preloadImages({"a.png", "b.png", "c.png"});
    const auto cached = [&](const char* name) { return cache.getTextureForKey(name) != nullptr; };
    // Takes what the worker has decoded, once a frame as a scene does, until the name is cached
    // or the time has passed.
    const auto takeUntil = [&](const char* name, std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (!cached(name) && std::chrono::steady_clock::now() < end) {
            cache.addPreloadedImages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return cached(name);
    };
    ASSERT_TRUE(takeUntil("a.png", std::chrono::seconds(5)));
    // The first holds its pixels (nothing uploaded it): the second is not decoded meanwhile.
    EXPECT_FALSE(takeUntil("b.png", std::chrono::milliseconds(300)));
    // As a renderer does once it holds the upload.
    cache.getTextureForKey("a.png")->releasePixels();
    EXPECT_TRUE(takeUntil("b.png", std::chrono::seconds(5)));
    EXPECT_FALSE(takeUntil("c.png", std::chrono::milliseconds(300)));
    // Asked for while its worker waits: decoded here, and the worker does not decode it again.
    gx::Texture* c = cache.addImage("c.png");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getPixelsWide(), 1100);
    EXPECT_EQ(cache.getTextureCount(), 3u);
}

}  // namespace

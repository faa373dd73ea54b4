// Image and texture records: defaults through the object model, destruction and the release
// flag, the parameter records' defaults.
#include "core/core.h"
#include "image/backend.h"
#include "support/leak_check.h"
#include "support/records.h"

#include <gtest/gtest.h>


namespace {

using orvex::test::Expected;
using orvex::test::Fresh;
using orvex::test::FirstDifference;
using orvex::test::Params;
using orvex::test::Scribble;

// Every test must give back what it allocated.
using ImageRecords = orvex::test::LeakCheckedTest;

// One row per record type: a label, the type code, the record's size, and a callback that writes
// the default which sets that type apart: changeCounter 1 for an image, parameter -1.0f for a
// texture. Expected() takes a row to give the record the tests compare with. Keep the order, since
// later tests pick the image as kFresh[0] and the texture as kFresh[1]; a type added at the end
// joins the loops below by itself.
const Fresh kFresh[] = {
    {"image", ZT_TYPE_IMAGE, sizeof(ztImageD), [](void* r) { static_cast<ztImageD*>(r)->changeCounter = 1; }},
    {"texture", ZT_TYPE_TEXTURE, sizeof(ztTextureD), [](void* r) { static_cast<ztTextureD*>(r)->parameter = -1.0f; }},
};

TEST_F(ImageRecords, NewRecordsCarryTheirDefaults) {
  for (const Fresh& f : kFresh) orvex::test::ExpectNewRecordHasDefaults(f);
}

TEST_F(ImageRecords, EveryRecordOfAnArrayIsInitialised) {
  for (const Fresh& f : kFresh) orvex::test::ExpectArrayHasDefaults(f);
}

// Two ways of getting no record, tried for each type: a count below one and an allocation made to
// fail. The fixture's leak check also covers what a failed attempt might leave.
TEST_F(ImageRecords, EmptyCountOrFailedAllocationGivesNullWithStatusOne) {
  for (const Fresh& f : kFresh) {
    orvex::test::ExpectNoRecordBelowCountOne(f);
    orvex::test::ExpectNullWhenAllocationFails(f);
  }
}

TEST_F(ImageRecords, DeletingNullDoesNothing) {
  for (const Fresh& f : kFresh) EXPECT_EQ(ztDelete(f.type, nullptr), ZT_OK) << f;
}

// Gives a fresh image everything an image can own: a bitmap and both texts.
void FillImage(ztImageD* image) {
  orvex::img::Bitmap* bitmap = nullptr;
  // ASSERT_EQ returns from this helper only, not from the calling test, which would then go on
  // with an image that owns nothing.
  ASSERT_EQ(orvex::img::CreateBitmap(orvex::img::kTypeRgb, 300, 200, 0, nullptr, &bitmap), ZT_OK);
  image->slot = 4;
  image->format = ZT_IMAGE_FORMAT_RGB;
  image->bytesPerPixel = 3;
  image->width = image->loadedWidth = 300;
  image->height = image->loadedHeight = 200;
  image->bitmap = bitmap;
  // Borrowed from the bitmap, not a block of its own: releasing the bitmap ends the life of these
  // pixels too.
  image->pixels = bitmap->data;
  // Deleting an image frees its texts, so they must be library copies; a string literal here would
  // be handed to the deallocator.
  image->fileName = ztStrCopy("picture.png");
  image->spareText = ztStrCopy("spare");
  // Differs from the fresh value 1, so a release that forgets to reset it shows in the comparison
  // with Expected().
  image->changeCounter = 7;
  image->loadFlags = 2;
}

TEST_F(ImageRecords, ImageReleaseZeroLeavesAFreshEmptyImageInPlace) {
  ztImageD* image = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
  // Counted after the record is made but before it is filled, so coming back to this number means
  // the record alone is left.
  long bare = orvex::LiveAllocationCount();
  FillImage(image);
  ztMemParamsD p = Params(1, 0, image);
  EXPECT_EQ(ztDeleteXt(ZT_TYPE_IMAGE, &p), ZT_OK);
  EXPECT_EQ(p.status, ZT_OK);
  // Must hold before the record is read again: with release 0 the caller's pointer stays valid and
  // stays in the parameters.
  ASSERT_EQ(p.record, image);
  EXPECT_EQ(FirstDifference(image, Expected(kFresh[0])), -1);
  EXPECT_EQ(orvex::LiveAllocationCount(), bare) << "bitmap and texts freed, the record kept";
  // The emptied record still belongs to the caller, so a second, full delete is needed to give
  // back its block.
  EXPECT_EQ(ztDelete(ZT_TYPE_IMAGE, image), ZT_OK);
}

TEST_F(ImageRecords, ImageDeleteFreesItsBitmapAndTexts) {
  // The fixture's leak check proves that everything the image owned went with it.
  ztImageD* image = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
  FillImage(image);
  EXPECT_EQ(ztDelete(ZT_TYPE_IMAGE, image), ZT_OK);
}

// A texture with a GL name, a texture matrix and a name copy, showing an image.
ztTextureD* UsedTexture(ztImageD* image) {
  ztTextureD* texture = static_cast<ztTextureD*>(ztNew(ZT_TYPE_TEXTURE));
  texture->filterFlags = ZT_TEXTURE_REPEAT | ZT_TEXTURE_MIPMAP_LINEAR;
  texture->environmentFlags = ZT_TEXENV_MODULATE;
  // Only a reference: the texture does not own the image, and the caller must delete it
  // separately.
  texture->image = image;
  texture->name = ztStrCopy("bricks");
  texture->textureMatrix = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
  texture->mipmapLevels = 4;
  // An invented name that no context handed out; being non-zero, it makes deletion face a texture
  // that looks uploaded.
  texture->glName = 7;
  return texture;
}

TEST_F(ImageRecords, TextureWithGLNameIsDestroyedWithoutAContext) {
  ASSERT_EQ(orvex::CurrentController(), nullptr) << "this test needs no current context";
  ztImageD* image = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
  EXPECT_EQ(ztDelete(ZT_TYPE_TEXTURE, UsedTexture(image)), ZT_OK);
  // The image is a reference: it survives its texture (ASan would flag a use after free).
  EXPECT_EQ(image->type, ZT_TYPE_IMAGE);
  // Still the fresh value, so deleting the texture did not write to the image either.
  EXPECT_EQ(image->changeCounter, 1);
  EXPECT_EQ(ztDelete(ZT_TYPE_IMAGE, image), ZT_OK);
}

TEST_F(ImageRecords, TextureReleaseZeroLeavesABlankTextureInPlace) {
  ztImageD* image = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
  ztTextureD* texture = UsedTexture(image);
  // Taken with the image and the filled texture alive. The release may drop it by exactly two, the
  // matrix and the name; a drop of three would mean the image or the texture record went as well.
  long withTexture = orvex::LiveAllocationCount();
  ztMemParamsD p = Params(1, 0, texture);
  EXPECT_EQ(ztDeleteXt(ZT_TYPE_TEXTURE, &p), ZT_OK);
  ASSERT_EQ(p.record, texture);
  EXPECT_EQ(FirstDifference(texture, Expected(kFresh[1])), -1) << "GL name, matrix and name cleared";
  EXPECT_EQ(orvex::LiveAllocationCount(), withTexture - 2) << "matrix and name freed, the image kept";
  EXPECT_EQ(ztDelete(ZT_TYPE_TEXTURE, texture), ZT_OK);
  EXPECT_EQ(ztDelete(ZT_TYPE_IMAGE, image), ZT_OK);
}

TEST_F(ImageRecords, InitResetsWithoutReleasing) {
  ztImageD* image = static_cast<ztImageD*>(ztNew(ZT_TYPE_IMAGE));
  // Only plain numbers are changed here: ztInit overwrites without freeing, so an owned bitmap or
  // text set at this point would leak.
  image->width = 64;
  image->changeCounter = 0;
  EXPECT_EQ(ztInit(ZT_TYPE_IMAGE, image), ZT_OK);
  EXPECT_EQ(FirstDifference(image, Expected(kFresh[0])), -1);
  EXPECT_EQ(ztDelete(ZT_TYPE_IMAGE, image), ZT_OK);
}

// ---- Parameter records ----------------------------------------------------------------------

TEST(ImageParams, CreateImageDefaults) {
  ztCreateImageParamsD p;
  // The record starts uninitialised and is overwritten before the call, so a zero found below was
  // put there by the initialiser and not left by chance.
  Scribble(&p);
  ztInitCreateImageParams(&p);
  EXPECT_EQ(p.width, 32);
  EXPECT_EQ(p.height, 32);
  EXPECT_EQ(p.format, ZT_IMAGE_FORMAT_RGBA);
  EXPECT_EQ(p.reserved0, 0);
  EXPECT_EQ(p.fileName, nullptr);
  EXPECT_EQ(p.stream, nullptr);
  EXPECT_EQ(p.mirror, 0);
  EXPECT_EQ(p.addToDatabase, 1);
  EXPECT_EQ(p.reserved1, 1);
  EXPECT_EQ(p.scrambled, 0);
  EXPECT_EQ(p.error, 0);
}

TEST(ImageParams, SaveOptionDefaults) {
  ztSaveImageOptionsD o;
  Scribble(&o);
  ztInitSaveImageOptions(&o);
  EXPECT_EQ(o.quality, 99);
  for (int word : o.reserved) EXPECT_EQ(word, 0);
  // Compares the text, not the pointer.
  EXPECT_STREQ(o.comment, "Created by Orvex");
}

TEST(ImageParams, GreyFilterDefaults) {
  ztRGBToGrayScaleParamsD g;
  Scribble(&g);
  ztInitRGBToGrayScaleParams(&g);
  EXPECT_EQ(g.method, 1);
  // Exact comparison is fine, as these small whole numbers have exact float forms.
  EXPECT_EQ(g.redWeight, 3.0f);
  EXPECT_EQ(g.greenWeight, 6.0f);
  EXPECT_EQ(g.blueWeight, 1.0f);
  EXPECT_EQ(g.spare[0], 1.0f);
  EXPECT_EQ(g.spare[1], 1.0f);
  EXPECT_EQ(g.weightScale, 1.0f);
  EXPECT_EQ(g.threshold, 255);
  EXPECT_EQ(g.divisor, 3);
}

TEST(ImageParams, TextureDefaults) {
  ztTextureParamsD t;
  Scribble(&t);
  ztInitTextureParams(&t);
  // With stream, fileName and image all null the defaults name no source, and ztCreateTextureXt
  // gives null until the caller sets one.
  EXPECT_EQ(t.stream, nullptr);
  EXPECT_EQ(t.fileName, nullptr);
  EXPECT_EQ(t.filterFlags, 1);
  EXPECT_EQ(t.environmentFlags, 2);
  EXPECT_EQ(t.generationFlags, 0);
  EXPECT_EQ(t.border, 0);
  EXPECT_EQ(t.mipmapLevels, 0);
  // Not the default of the texture record itself, which starts at -1.0f in kFresh.
  EXPECT_EQ(t.parameter, 0.9f);
  EXPECT_EQ(t.image, nullptr);
  EXPECT_EQ(t.name, nullptr);
  // The low three bits choose the resize rule. With 1 each side goes down to a power of two, so a
  // 300 x 200 image becomes 256 x 128, even when the host supplied it.
  EXPECT_EQ(t.loadFlags, 1);
  EXPECT_EQ(t.addToDatabase, 1);
  EXPECT_EQ(t.mirror, 0);
  EXPECT_EQ(t.scrambled, 0);
  EXPECT_EQ(t.reserved[0], 0);
  EXPECT_EQ(t.reserved[1], 0);
  EXPECT_EQ(t.passParameter1, 0);
  EXPECT_EQ(t.passParameter4, 0);
  EXPECT_EQ(t.passParameter2, 1.0f);
  EXPECT_EQ(t.passParameter3, 1.0f);
}

// There is nothing to compare: the test passes when all four calls return without touching the
// null pointer.
TEST(ImageParams, NullIsIgnored) {
  ztInitCreateImageParams(nullptr);
  ztInitSaveImageOptions(nullptr);
  ztInitRGBToGrayScaleParams(nullptr);
  ztInitTextureParams(nullptr);
}

}  // namespace

#include "platform/hid/report_descriptor.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace gm {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// The boot mouse: three buttons, five bits of padding, X, Y and wheel.
const Bytes kPlainMouse = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01,
    0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01,
    0x75, 0x05, 0x81, 0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x09, 0x38, 0x15, 0x81,
    0x25, 0x7F, 0x75, 0x08, 0x95, 0x03, 0x81, 0x06, 0xC0, 0xC0,
};

// A mouse collection with report ID 1, then the two vendor collections: input report 6
// of 8 bytes, feature report 7 of 16 bytes.
const Bytes kMouseWithID1 = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09,
    0x19, 0x01, 0x29, 0x05, 0x95, 0x05, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x03,
    0x81, 0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x16, 0x00, 0x80, 0x26, 0xFF, 0x7F,
    0x75, 0x10, 0x95, 0x02, 0x81, 0x06, 0xC0, 0xC0,
};
const Bytes kInputCollection = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x06, 0x09, 0x01, 0x15, 0x00, 0x26,
    0xFF, 0x00, 0x75, 0x08, 0x95, 0x07, 0x81, 0x02, 0xC0,
};
const Bytes kFeatureCollection = {
    0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x07, 0x09, 0x01, 0x75, 0x08, 0x95,
    0x0F, 0xB1, 0x02, 0xC0,
};

TEST(ReportDescriptor, PlainMouse) {
    const ReportDescriptor d = ReportDescriptor::parse(kPlainMouse);
    EXPECT_TRUE(d.complete);
    ASSERT_EQ(d.collections.size(), 1u);
    const TopLevelCollection& c = d.collections[0];
    EXPECT_EQ(c.usagePage, 0x01);
    EXPECT_EQ(c.usage, 0x02);
    ASSERT_EQ(c.reports.size(), 1u);
    EXPECT_EQ(c.reports[0].reportId, 0);
    EXPECT_EQ(c.reports[0].inputBytes, 4u) << "no report ID byte on the wire";
    EXPECT_EQ(c.caps.inputReportByteLength, 5) << "the capabilities count the ID byte anyway";
    EXPECT_EQ(c.caps.featureReportByteLength, 0);
}

TEST(ReportDescriptor, BothVendorCollectionsOnOneInterface) {
    const ReportDescriptor d = ReportDescriptor::parse(concat({kMouseWithID1, kInputCollection, kFeatureCollection}));
    EXPECT_TRUE(d.complete);
    ASSERT_EQ(d.collections.size(), 3u);
    EXPECT_EQ(d.collections[0].caps, (HidCaps{0x01, 0x02, 6, 0, 0}));
    EXPECT_EQ(d.collections[1].caps, (HidCaps{0xFF00, 0x01, 8, 0, 0}));
    EXPECT_EQ(d.collections[2].caps, (HidCaps{0xFF01, 0x01, 0, 0, 16}));
    ASSERT_EQ(d.collections[2].reports.size(), 1u);
    EXPECT_EQ(d.collections[2].reports[0].reportId, 7);
    EXPECT_EQ(d.collections[2].reports[0].featureBytes, 16u);
}

TEST(ReportDescriptor, NestingPushPopLongItemsAndExtendedUsages) {
    const Bytes d = {
        // Usage page 0xFF01, usage 1 given as one 32-bit usage.
        0x0B, 0x01, 0x00, 0x01, 0xFF, 0xA1, 0x01,
        0x85, 0x07, 0x75, 0x08, 0x95, 0x03,
        // A nested collection with a usage of its own is no top-level collection.
        0x09, 0x05, 0xA1, 0x02,
        0xB1, 0x02,                    // 3 bytes
        0xA4, 0x75, 0x04, 0x95, 0x01,  // push; 4 bits x 1
        0xB1, 0x02,                    // 4 bits
        0xB4,                          // pop: 8 bits x 3 again
        0xFE, 0x02, 0x10, 0xB1, 0x02,  // a long item whose data looks like a feature item
        0xB1, 0x03,                    // 3 bytes of constant padding count too
        0xC0,
        0x85, 0x08, 0x95, 0x20, 0xB1, 0x02,  // report 8: 32 bytes, the largest
        0xC0,
        // Stray end collection and pop at the top level are ignored.
        0xC0, 0xB4,
        0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x03, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0,
    };
    const ReportDescriptor r = ReportDescriptor::parse(d);
    EXPECT_TRUE(r.complete);
    ASSERT_EQ(r.collections.size(), 2u);
    const TopLevelCollection& vendor = r.collections[0];
    EXPECT_EQ(vendor.usagePage, 0xFF01);
    EXPECT_EQ(vendor.usage, 0x01);
    ASSERT_EQ(vendor.reports.size(), 2u);
    EXPECT_EQ(vendor.reports[0].reportId, 7);
    EXPECT_EQ(vendor.reports[0].featureBytes, 1u + 3 + 1 + 3);  // 60 bits -> 8 bytes + ID
    EXPECT_EQ(vendor.reports[1].featureBytes, 33u);
    EXPECT_EQ(vendor.caps.featureReportByteLength, 33);
    EXPECT_EQ(r.collections[1].caps, (HidCaps{0x0C, 0x01, 3, 0, 0}));
}

TEST(ReportDescriptor, TruncatedAndGarbledBytesNeverReadOutside) {
    const Bytes all = concat({kMouseWithID1, kInputCollection, kFeatureCollection});
    for (std::size_t n = 0; n < all.size(); ++n) {
        // Each cut is a fresh allocation of exactly n bytes, so that a read past the end
        // is caught by the address sanitizer.
        const Bytes cut(all.begin(), all.begin() + static_cast<long>(n));
        const ReportDescriptor r = ReportDescriptor::parse(cut);
        EXPECT_LE(r.collections.size(), 3u);
        // Whole only when cut outside every collection and between items: before a
        // part, or after its usage page or usage item.
        const std::size_t second = kMouseWithID1.size();
        const std::size_t third = second + kInputCollection.size();
        const bool whole = n == 0 || n == 2 || n == 4 || n == second || n == second + 3 ||
                           n == second + 5 || n == third || n == third + 3 || n == third + 5;
        EXPECT_EQ(r.complete, whole) << "cut at " << n;
    }
    // Long items cut in their header or their data.
    for (const Bytes& bad : {Bytes{0xFE}, Bytes{0xFE, 0x05}, Bytes{0xFE, 0x05, 0x01, 0x00}, Bytes{0x27, 0xFF}}) {
        EXPECT_FALSE(ReportDescriptor::parse(bad).complete);
    }

    // Sizes and counts at their 32-bit maximum saturate instead of wrapping.
    const Bytes huge = {0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x77, 0xFF, 0xFF, 0xFF, 0xFF,
                        0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0xB1, 0x02, 0xB1, 0x02, 0xC0};
    EXPECT_EQ(ReportDescriptor::parse(huge).collections.at(0).caps.featureReportByteLength, 0xFFFF);

    // Deep pushes, deep nesting and random bytes.
    Bytes deep;
    for (int i = 0; i < 1000; ++i) {
        deep.insert(deep.end(), {0xA4, 0xA1, 0x01});
    }
    EXPECT_FALSE(ReportDescriptor::parse(deep).complete);
    std::uint32_t seed = 12345;
    for (int round = 0; round < 2000; ++round) {
        Bytes noise(static_cast<std::size_t>(round % 97));
        for (auto& b : noise) {
            seed = seed * 1664525u + 1013904223u;
            b = static_cast<std::uint8_t>(seed >> 24);
        }
        const ReportDescriptor r = ReportDescriptor::parse(noise);
        for (const TopLevelCollection& c : r.collections) {
            EXPECT_LE(c.reports.size(), 256u);
        }
    }
}

}  // namespace
}  // namespace gm

/*
 * Builds table rows for the matching tests, setting the fields passed in and leaving the others at
 * their defaults. The Astra helpers draw on one set of constants, so a channel on an AstraTps()
 * row and a picon from AstraE2 or AstraSpark agree on position, and a test varies just the Sid,
 * frequency or polarization it is about.
 */
#pragma once
// Small builders for hand-made parse tables.

#include <cstdint>
#include <string>

#include "tables/parse_tables.h"

namespace picon::fixtures {

inline Ttp Tp(uint8_t sat, int32_t tpKey, int32_t longitude, int32_t frequency, int32_t tsid,
              int32_t onid, char polarization) {
    Ttp tp;
    tp.SatKey = sat;
    tp.TpKey = tpKey;
    tp.Longitude = longitude;
    tp.Frequency = frequency;
    tp.Tsid = tsid;
    tp.Onid = onid;
    tp.Polarization = polarization;
    return tp;
}

inline TChanel Channel(uint8_t sat, int32_t tpKey, int32_t sid, std::string name) {
    TChanel c;
    c.SatKey = sat;
    c.TpKey = tpKey;
    c.Sid = sid;
    c.Name = std::move(name);
    return c;
}

// Marks a finished channel as served before any pass runs. The flag and the file go together:
// passes skip a channel by HasPicon, and notes count it by the same flag.
inline TChanel Held(TChanel c, std::string file) {
    c.HasPicon = true;
    c.PiconFile = std::move(file);
    return c;
}

inline Te2Picon E2(std::string file, int32_t position, int32_t frequency, int32_t sid, int32_t tsid,
                   int32_t onid) {
    Te2Picon p;
    p.FileName = std::move(file);
    p.Position = position;
    p.Frequency = frequency;
    p.Sid = sid;
    p.Tsid = tsid;
    p.Onid = onid;
    return p;
}

inline TSparkPicon Spark(std::string file, int32_t position, int32_t frequency,
                         uint8_t polarization, int32_t sid) {
    TSparkPicon p;
    p.FileName = std::move(file);
    p.Position = position;
    p.Frequency = frequency;
    p.Polarization = polarization;
    p.Sid = sid;
    return p;
}

// Astra 19.2E as picon names write it: two vertical transponders that differ only in
// frequency, a horizontal one and one with a lower-case letter.
inline constexpr uint8_t kSat = 1;
inline constexpr int32_t kPos = 192;
inline constexpr int32_t kFreq = 12073;
inline constexpr int32_t kTsid = 1007;
inline constexpr int32_t kOnid = 1;
// Unscoped, so the names convert to the int32_t TpKey without a cast.
enum TpKeys : int32_t { kTpV = 10, kTpOtherFreq = 11, kTpH = 12, kTpLowerV = 13 };

inline TArrTp AstraTps() {
    return {Tp(kSat, kTpV, kPos, kFreq, kTsid, kOnid, 'V'),
            Tp(kSat, kTpOtherFreq, kPos, 11000, kTsid, kOnid, 'V'),
            Tp(kSat, kTpH, kPos, kFreq, kTsid, kOnid, 'H'),
            Tp(kSat, kTpLowerV, kPos, kFreq, kTsid, kOnid, 'v')};
}

// An E2 picon with the keys of a service on the first transponder.
inline Te2Picon AstraE2(std::string file, int32_t sid, int32_t frequency = kFreq) {
    // E2 keys carry no polarization, so this picon fits the V, H and v rows alike.
    return E2(std::move(file), kPos, frequency, sid, kTsid, kOnid);
}

// Polarization is a number here but a letter in Ttp: 1 fits 'V', 0 fits other letters.
inline TSparkPicon AstraSpark(std::string file, int32_t sid, uint8_t polarization) {
    return Spark(std::move(file), kPos, kFreq, polarization, sid);
}

}  // namespace picon::fixtures

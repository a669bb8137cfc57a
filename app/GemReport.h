#pragma once
// The text of the "General information" report on a stone: its weight, the
// name of its cut, its dimensions and proportions with words for its girdle
// and culet, or, for a stone built from a scanned model, the measured values
// with their ranges. Lines end with a line feed alone; "\t" aligns the
// values.

#include <string>

#include "cuts/Diamond.h"
#include "cuts/StorageDiamondParameters.h"
#include "optics/Crystal.h"

namespace gem {

// The whole report; "No description available." without a cut or a
// material.
std::string BuildGemReport(const DIAMOND* cut, const CCrystal* material);

// The weight in carats as the report shows it: cut down to hundredths,
// except that a remainder of 0.0085 ct or more rounds up.
double ReportedCarats(double carats);

// "n/a" when store has no double under id, else the value with that many
// decimals.
std::string FormatMeasuredValue(const IStorageDiamondParameters& store, int id, int decimals);
// value + " " + unit + "  (" + minimum + " - " + maximum + ")\n".
std::string FormatMeasuredRange(const IStorageDiamondParameters& store, const char* unit, int decimals,
                                int valueId, int minimumId, int maximumId);

// The words for a girdle thickness and a culet size in millimetres (each
// with its line feed); a value that is not a number gets the last word.
const char* GirdleWord(double millimetres);
const char* CuletWord(double millimetres);

}  // namespace gem

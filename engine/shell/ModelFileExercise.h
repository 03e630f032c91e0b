// Whole model files for the damaged-file tests and the fuzz target: the records of a file in a flat
// form that a fuzzer can change, and one run of everything a user does with an opened file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The records of the model file at path, each as an 8-byte id, a 4-byte length and the record's bytes
// (little-endian); empty when the file cannot be read.
std::string PackModelFile(const std::string& path);
// Writes the packed records into a new model file at path, replacing it; a short tail is left out.
bool UnpackModelFile(const std::uint8_t* data, std::size_t size, const std::string& path);
// Opens the model file at path in a new top model, renders every page of every model, calculates,
// renders again, updates and saves; then deletes every live object. Must never crash or hang. True
// when the file opened.
bool ExerciseModelFile(const std::string& path);

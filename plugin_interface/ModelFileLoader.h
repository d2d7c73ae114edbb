// Reading a model file through the import plug-ins, the one way every part
// of the program does it: the path, the choice of plug-in, the plug-in's
// read, the conversion into a model, and what went wrong.  The viewer adds
// its progress window and its messages; pilvo-inspect prints the texts.
#pragma once

#include <memory>
#include <string>

#include "geometry/ZtModel.h"
#include "plugin_interface/PluginRegistry.h"

enum class ModelFileError {
  kNone,
  kCancelled,       // the user cancelled: no message
  kNotFound,        // the path does not lead to a file
  kNotRegularFile,  // a folder, a FIFO or a device: never handed to a plug-in
  kUnsupported,     // no plug-in takes the file
  kPluginFailed,    // the plug-in reported a failure
  kDataInvalid,     // the plug-in's record does not hold together
  kOutOfMemory,     // the model did not fit into memory
};

// The message of an error, without the path (UTF-8).  Empty for kNone and
// kCancelled.
const char* ModelFileErrorText(ModelFileError error);

// The canonical absolute path of an existing regular file in resolved;
// kNotFound or kNotRegularFile otherwise.  Nothing is opened, so a FIFO
// cannot block.
ModelFileError ResolveModelFilePath(const std::string& path, std::string& resolved);

// The plug-in that reads resolved: forcedIndex when it is a valid index
// (the user chose that plug-in's filter), else the first plug-in whose
// IsSupported answers non-zero.  -1 when none takes it.
int ChooseImportPlugin(const CPluginRegistry& plugins, const std::string& resolved, int forcedIndex = -1);

// Progress of the two steps of a read: read is handed to the plug-in,
// convert is called while the record becomes the model.  Either may be
// null; either returning 0 cancels.
struct ModelFileProgress {
  ProgressCallback read = nullptr;
  ProgressCallback convert = nullptr;
};

struct ModelFileResult {
  ModelFileError error = ModelFileError::kNone;
  std::unique_ptr<CZtModel> model;  // set exactly when error is kNone
};

// Reads resolved with plugin into a new model.  The plug-in's record is
// freed whatever happens; a model that does not fit into memory is dropped
// and reported as kOutOfMemory, never thrown.
ModelFileResult LoadModelWithPlugin(const ImportPluginEntry& plugin, const std::string& resolved,
                                    const ModelFileProgress& progress = {});

// Resolve, choose and read, in that order.
ModelFileResult LoadModelFile(const CPluginRegistry& plugins, const std::string& path,
                              const ModelFileProgress& progress = {});

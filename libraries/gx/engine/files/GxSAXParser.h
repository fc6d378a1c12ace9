#ifndef GX_FILES_GXSAXPARSER_H
#define GX_FILES_GXSAXPARSER_H

namespace gx {

/// Receives the callbacks of GxXmlSaxParser; `ctx` is the delegator itself.
class GxSAXDelegator {
 public:
  /// `atts`: name, value, name, value, ..., null; valid only during the call.
  virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
  virtual void endElement(void* ctx, const char* name) = 0;
  /// `len` in bytes, no terminating zero counted.
  virtual void textHandler(void* ctx, const char* s, int len) = 0;

 protected:
  ~GxSAXDelegator() = default;
};

/// Parses a whole XML document (tinyxml2) and replays it as callbacks on a delegator.
class GxXmlSaxParser {
 public:
  /// Accepts any encoding.
  bool init(const char* encoding);
  /// Not retained.
  void setDelegator(GxSAXDelegator* delegator);
  /// Reads the file through the file utilities; false when it is missing, empty or not
  /// well-formed (one log line naming the file), and then no callback has run.
  bool parse(const char* fileName);
  /// The same for bytes in memory.
  bool parse(const char* xmlData, unsigned int dataLength);

 private:
  bool parseNamed(const char* xmlData, unsigned int dataLength, const char* name);

  GxSAXDelegator* m_delegator = nullptr;
};

}  // namespace gx

#endif

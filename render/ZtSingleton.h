// Access to the process-wide managers.
//
// T derives from CZtSingleton<T>; its constructor registers the one instance
// and its destructor clears it.  The application creates each manager once at
// start-up and destroys it at exit; callers reach it only through
// GetInstance(), which is null outside that span.
#pragma once

template <typename T>
class CZtSingleton {
public:
  // The cast to T happens here, on a finished object: in the constructor
  // and destructor below the T part does not exist yet (or any more), and
  // casting to it there is undefined.
  static T* GetInstance() { return static_cast<T*>(instance); }

protected:
  CZtSingleton() { instance = this; }
  ~CZtSingleton() {
    if (instance == this) instance = nullptr;
  }
  CZtSingleton(const CZtSingleton&) = delete;
  CZtSingleton& operator=(const CZtSingleton&) = delete;

private:
  static inline CZtSingleton* instance = nullptr;
};

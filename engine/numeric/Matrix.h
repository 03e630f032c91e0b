// Dense matrices whose element arrays are handed to the numerical routines unchanged:
// their storage orders are part of that contract.
//   TFortranMatrix   element (r, c) at r + c * Rows (column-major)
//   TSquareMatrix    the same with Rows == Cols
//   TSymmetricMatrix one value for (r, c) and (c, r), lower triangle packed by rows at r(r+1)/2 + c
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

template <typename T>
class TFortranMatrix {
 public:
  TFortranMatrix() = default;
  TFortranMatrix(uint32_t rows, uint32_t cols) { TFortranMatrix::SetSize(rows, cols); }
  TFortranMatrix(const TFortranMatrix&) = default;
  TFortranMatrix& operator=(const TFortranMatrix&) = default;
  virtual ~TFortranMatrix() = default;

  // Takes the other's dimensions, then its elements in storage order.
  virtual void Assign(const TFortranMatrix& other) {
    SetSize(other.Rows, other.Cols);
    std::copy_n(other.Elements.begin(), std::min(Elements.size(), other.Elements.size()), Elements.begin());
  }

  // Inserts a zero row before row a; false when a > Rows.
  virtual bool InsertRow(uint32_t a) {
    if (a > Rows) return false;
    const uint32_t rows = Rows + 1;
    Elements.resize(std::size_t(Rows) * Cols);
    for (uint32_t c = 0; c < Cols; ++c) Elements.insert(Elements.begin() + (a + std::size_t(c) * rows), T());
    Rows = rows;
    return true;
  }

  // Inserts a zero column before column a; false when a > Cols.
  virtual bool InsertColumn(uint32_t a) {
    if (a > Cols) return false;
    Elements.resize(std::size_t(Rows) * Cols);
    Elements.insert(Elements.begin() + std::size_t(a) * Rows, Rows, T());
    ++Cols;
    return true;
  }

  // Removes row a (one element of every column); false when a >= Rows.
  virtual bool DeleteRow(uint32_t a) {
    if (a >= Rows) return false;
    Elements.resize(std::size_t(Rows) * Cols);
    for (uint32_t c = Cols; c-- > 0;) Elements.erase(Elements.begin() + (a + std::size_t(c) * Rows));
    --Rows;
    return true;
  }

  // Removes column a; false when a >= Cols.
  virtual bool DeleteColumn(uint32_t a) {
    if (a >= Cols) return false;
    Elements.resize(std::size_t(Rows) * Cols);
    auto first = Elements.begin() + std::size_t(a) * Rows;
    Elements.erase(first, first + Rows);
    --Cols;
    return true;
  }

  // Drops or appends rows at the end until Rows == rows, then the same for columns.
  virtual void Resize(uint32_t rows, uint32_t cols) {
    while (Rows > rows) DeleteRow(Rows - 1);
    while (Rows < rows) InsertRow(Rows);
    while (Cols > cols) DeleteColumn(Cols - 1);
    while (Cols < cols) InsertColumn(Cols);
  }

  // Stores value at (r, c); false, and nothing changed, outside the matrix.
  virtual bool SetAt(uint32_t r, uint32_t c, const T& value) {
    if (r >= Rows || c >= Cols) return false;
    At(r, c) = value;
    return true;
  }

  // The element at Index(r, c); an index outside the storage throws std::out_of_range.
  virtual T& At(uint32_t r, uint32_t c) {
    const std::size_t i = Index(r, c);
    if (i >= Elements.size()) throw std::out_of_range("invalid vector<T> subscript");
    return Elements[i];
  }
  virtual const T& At(uint32_t r, uint32_t c) const { return const_cast<TFortranMatrix*>(this)->At(r, c); }

  // Copies every stored element, in storage order, to or from an array of Elements.size() values.
  virtual void CopyTo(T* array) const { std::copy(Elements.begin(), Elements.end(), array); }
  virtual void CopyFrom(const T* array) { std::copy_n(array, Elements.size(), Elements.begin()); }

  // Sets both dimensions; every element becomes zero.
  virtual void SetSize(uint32_t rows, uint32_t cols) {
    Rows = rows;
    Cols = cols;
    Elements.assign(std::size_t(rows) * cols, T());
  }

  virtual std::size_t Index(uint32_t r, uint32_t c) const { return r + std::size_t(c) * Rows; }

  uint32_t Rows = 0;
  uint32_t Cols = 0;
  std::vector<T> Elements;
};

template <typename T>
class TSquareMatrix : public TFortranMatrix<T> {
 public:
  TSquareMatrix() = default;
  explicit TSquareMatrix(uint32_t n) { TFortranMatrix<T>::SetSize(n, n); }

  using TFortranMatrix<T>::SetSize;
  virtual void SetSize(uint32_t n) { SetSize(n, n); }

  // A square matrix gains and loses rows only together with the matching column.
  bool InsertRow(uint32_t a) override {
    return a <= this->Rows && TFortranMatrix<T>::InsertRow(a) && TFortranMatrix<T>::InsertColumn(a);
  }
  bool InsertColumn(uint32_t a) override { return InsertRow(a); }
  bool DeleteRow(uint32_t a) override {
    return a < this->Rows && TFortranMatrix<T>::DeleteRow(a) && TFortranMatrix<T>::DeleteColumn(a);
  }
  bool DeleteColumn(uint32_t a) override { return DeleteRow(a); }
};

template <typename T>
class TSymmetricMatrix : public TSquareMatrix<T> {
 public:
  TSymmetricMatrix() = default;
  explicit TSymmetricMatrix(uint32_t n) { TFortranMatrix<T>::SetSize(n, n); }

  // n rows and columns, all zero; the storage holds n * n values, the first n(n+1)/2 the triangle.
  void SetSize(uint32_t n) override { TFortranMatrix<T>::SetSize(n, n); }
  using TSquareMatrix<T>::SetSize;

  std::size_t Index(uint32_t r, uint32_t c) const override {
    return r < c ? Index(c, r) : std::size_t(r) * (r + 1) / 2 + c;
  }

  // True when every value of the triangle is a finite number.
  bool AllFinite() const {
    const std::size_t size = std::size_t(this->Rows) * (this->Rows + 1) / 2;
    return this->Elements.size() >= size && std::all_of(this->Elements.begin(), this->Elements.begin() + size,
                                                        [](const T& v) { return std::isfinite(v); });
  }

  bool InsertRow(uint32_t a) override {
    if (a > this->Rows) return false;
    Rebuild(this->Rows + 1, [a](uint32_t i) { return i == a ? kNone : i - (i > a); });
    return true;
  }
  bool DeleteRow(uint32_t a) override {
    if (a >= this->Rows) return false;
    Rebuild(this->Rows - 1, [a](uint32_t i) { return i + (i >= a); });
    return true;
  }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  // Lays out an n-sized triangle whose row i takes the old row source(i) (kNone: zeros).
  template <typename Source>
  void Rebuild(uint32_t n, Source source) {
    const TSymmetricMatrix old = *this;
    TFortranMatrix<T>::SetSize(n, n);
    for (uint32_t r = 0; r < n; ++r)
      for (uint32_t c = 0; c <= r; ++c)
        if (source(r) != kNone && source(c) != kNone) this->At(r, c) = old.At(source(r), source(c));
  }
};

// The automation server KestrixCOM.so: its type library id, class ids and the eight dual interfaces,
// shared by the server and by the clients that call it through the vtable (tests, benchmark). The ids
// were generated once and never change: the registry and every client keep them.
//
// "Kestrix.Model.1" ("Kestrix.Model"): a forecasting model with its own engine; may be aggregated.
// "Kestrix.Engine.1" ("Kestrix.Engine"): the application object; refuses aggregation. The other six
// classes are reached through a model only.
#pragma once

#include "platform/com/Interfaces.h"

namespace kestrix {

using namespace nvcom;

// The type library that the class ids and interfaces below belong to.
inline constexpr GUID kLibId{0x277338B0, 0x630E, 0x4CEC, {0xB2, 0x5B, 0x09, 0xEB, 0xDC, 0xE8, 0x53, 0x73}};

inline constexpr CLSID CLSID_KestrixEngine{
    0xD07795FD, 0xC45F, 0x4407, {0xB2, 0x6E, 0xD8, 0xB6, 0xD8, 0x8A, 0x9E, 0x90}};
inline constexpr CLSID CLSID_KestrixModel{0x5312B0B9, 0x778D, 0x49F0, {0xB5, 0xEC, 0xE1, 0x7E, 0x4B, 0xFF, 0x81, 0x96}};
inline constexpr CLSID CLSID_KestrixSeriesPool{
    0xBC94D4AF, 0xED43, 0x4626, {0xB3, 0x87, 0x28, 0x51, 0x03, 0x82, 0xCA, 0x1E}};
inline constexpr CLSID CLSID_KestrixSeries{
    0x5EEE9639, 0x60C8, 0x44E1, {0xB5, 0xD9, 0xC4, 0xB2, 0xAE, 0xF9, 0x36, 0x6C}};
inline constexpr CLSID CLSID_KestrixPoints{
    0xD6F672D4, 0x5D6C, 0x4D1E, {0x83, 0x0E, 0x14, 0xC3, 0xA5, 0x38, 0x00, 0xC3}};
inline constexpr CLSID CLSID_KestrixPoint{0xED76A5D5, 0xEDDF, 0x4865, {0xBC, 0x95, 0x84, 0xBF, 0x4B, 0xE3, 0x4C, 0x04}};
inline constexpr CLSID CLSID_KestrixForecasts{
    0x63613D30, 0x31C9, 0x4B15, {0x82, 0x3E, 0x87, 0x92, 0x4B, 0x95, 0x45, 0xA4}};
inline constexpr CLSID CLSID_KestrixForecast{
    0x87336618, 0x17B7, 0x4E2F, {0xA2, 0x89, 0xF6, 0x0F, 0xA7, 0xAE, 0x2F, 0xDE}};

// Early-bound clients call these methods by vtable slot, so each interface must keep its methods
// in this order. Inserting, removing or reordering one shifts every later slot.
struct IKestrixEngine : IDispatch {
  // kIid is the IID that QueryInterface is asked with, as the failure tests do with
  // IKestrixPoints::kIid and IKestrixModel::kIid.
  static constexpr IID kIid{0x3DCF7E7F, 0x0A2E, 0x436A, {0x98, 0x8B, 0x7A, 0x12, 0xB0, 0x48, 0x75, 0x42}};
  // Both get_Application and get_Parent hand back the engine object itself.
  virtual HRESULT get_Application(IDispatch** application) = 0;
  virtual HRESULT get_FullName(BSTR* appFullName) = 0;
  virtual HRESULT get_Name(BSTR* appName) = 0;
  virtual HRESULT get_Parent(IDispatch** parent) = 0;
  // The flag is a LONG holding a BOOL; the server accepts and ignores it, and get_Visible always
  // reports 0.
  virtual HRESULT put_Visible(LONG visible) = 0;  // BOOL
  virtual HRESULT get_Visible(LONG* visibleFlag) = 0;
  // Quit succeeds without doing anything.
  virtual HRESULT Quit() = 0;
  // MissingValue and MissingDate are what invalid point and forecast items report in place of real
  // data.
  virtual HRESULT get_MissingValue(double* value) = 0;
  virtual HRESULT get_MissingDate(DATE* date) = 0;
};

// Name, Fit, Load and Save report failures through an error object, which a late-bound caller
// receives as DISP_E_EXCEPTION.
struct IKestrixModel : IDispatch {
  static constexpr IID kIid{0x237FEF25, 0x6F84, 0x49B6, {0x8B, 0xD4, 0x7A, 0xE5, 0x1B, 0xE4, 0xDB, 0xA4}};
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT Fit() = 0;
  // Boolean results such as NeedFit and HasChanges come back as a LONG of 1 or 0.
  virtual HRESULT get_NeedFit(LONG* needFit) = 0;
  virtual HRESULT Load(BSTR fileName) = 0;
  virtual HRESULT Save(BSTR fileName) = 0;
  virtual HRESULT get_HasChanges(LONG* hasChanges) = 0;
  // Series hands out the model's one series pool, the same object on every call.
  virtual HRESULT get_Series(IDispatch** series) = 0;
  virtual HRESULT get_Report(BSTR* report) = 0;
};

struct IKestrixSeriesPool : IDispatch {
  static constexpr IID kIid{0x1A497A55, 0xCC1F, 0x466A, {0xB1, 0x9C, 0x74, 0x26, 0x8C, 0x58, 0xF2, 0x7B}};
  virtual HRESULT get_Item(VARIANT index, IDispatch** series) = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT Add(BSTR seriesName) = 0;
  virtual HRESULT Remove(VARIANT index) = 0;
  // _NewEnum is the standard enumerator property that For Each loops use.
  virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
};

struct IKestrixSeries : IDispatch {
  static constexpr IID kIid{0x75AD0C5D, 0xEE11, 0x4914, {0x84, 0xD7, 0x95, 0xA3, 0xD2, 0x96, 0xB7, 0xF5}};
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT get_Report(BSTR* report) = 0;
  virtual HRESULT get_Points(IDispatch** points) = 0;
  virtual HRESULT get_Forecasts(IDispatch** forecasts) = 0;
};

// Item and Remove take a position (VT_I2 or VT_I4) or a date (VT_DATE). Dates and Values move
// whole columns as one-dimensional safe arrays.
struct IKestrixPoints : IDispatch {
  static constexpr IID kIid{0x8D4834BE, 0xE950, 0x4A33, {0x8C, 0x59, 0xBE, 0x23, 0x8B, 0x04, 0x72, 0x94}};
  virtual HRESULT get_Item(VARIANT index, IDispatch** point) = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
  virtual HRESULT Add(DATE date, double value) = 0;
  virtual HRESULT Remove(VARIANT index) = 0;
  virtual HRESULT get_Dates(VARIANT* dates) = 0;
  virtual HRESULT put_Dates(VARIANT dates) = 0;
  virtual HRESULT get_Values(VARIANT* values) = 0;
  virtual HRESULT put_Values(VARIANT values) = 0;
};

// The put_ members act on the engine at the date the object was made for. put_Date does not change
// the date the object itself keeps.
struct IKestrixPoint : IDispatch {
  static constexpr IID kIid{0x1E362A9D, 0xB3E5, 0x4739, {0xAC, 0xC4, 0xF8, 0x28, 0xFD, 0xA0, 0x58, 0x00}};
  virtual HRESULT get_Date(DATE* date) = 0;
  virtual HRESULT put_Date(DATE date) = 0;
  virtual HRESULT get_Value(double* value) = 0;
  virtual HRESULT put_Value(double value) = 0;
};

// Count returns the same number as Length, the forecast length.
struct IKestrixForecasts : IDispatch {
  static constexpr IID kIid{0xF7E99198, 0x4BA4, 0x4BEF, {0xA2, 0x68, 0x3E, 0x51, 0x52, 0x22, 0x89, 0x61}};
  virtual HRESULT get_Item(VARIANT index, IDispatch** forecast) = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
  virtual HRESULT get_Length(LONG* length) = 0;
  virtual HRESULT put_Length(LONG length) = 0;
  virtual HRESULT get_Confidence(double* level) = 0;
  virtual HRESULT put_Confidence(double level) = 0;
  // On success, Update sets result to 1; on failure it leaves result untouched.
  virtual HRESULT Update(LONG* result) = 0;
};

// Forecast items are read-only: the value at one date, with its Hi and Lo bounds.
struct IKestrixForecast : IDispatch {
  static constexpr IID kIid{0x2B3F6699, 0xC6A0, 0x431F, {0x80, 0x73, 0x43, 0xB1, 0x52, 0x83, 0xEA, 0xA5}};
  virtual HRESULT get_Date(DATE* date) = 0;
  virtual HRESULT get_Value(double* value) = 0;
  virtual HRESULT get_Hi(double* value) = 0;
  virtual HRESULT get_Lo(double* value) = 0;
};

}  // namespace kestrix

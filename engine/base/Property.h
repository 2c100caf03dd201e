// GX_PROPERTY declares a data member with a virtual getter and setter pair, the way the game's
// classes expose the fields that other classes read. Declare them in field order.
#pragma once

#define GX_PROPERTY(Type, member, Name)                       \
protected:                                                    \
    Type member;                                              \
                                                              \
public:                                                       \
    virtual Type get##Name() const { return member; }         \
    virtual void set##Name(Type value) { member = value; }

// The same for a member read by const reference (lists, strings).
#define GX_PROPERTY_REF(Type, member, Name)                         \
protected:                                                          \
    Type member;                                                    \
                                                                    \
public:                                                             \
    virtual const Type& get##Name() const { return member; }        \
    virtual void set##Name(const Type& value) { member = value; }

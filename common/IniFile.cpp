// settings file

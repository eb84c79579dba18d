// typed settings

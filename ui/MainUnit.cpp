// window logic
